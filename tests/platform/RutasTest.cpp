/*
 * Checks how Windows paths under C:\Dravonquil become local paths under a configurable root, and
 * where that root comes from.
 */
#include "platform/CarpetasSistema.h"
#include "platform/Rutas.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zelvanto;

TEST(Rutas, MapeaLasRutasDeDravonquilALaRaiz)
{
    const RutasDravonquil r(QStringLiteral("/srv/dvq/"));
    EXPECT_EQ(r.logs(), QStringLiteral("/srv/dvq/logs"));
    EXPECT_EQ(r.zelvanto(), QStringLiteral("/srv/dvq/Zelvanto"));
    EXPECT_EQ(r.zelvanto(QStringLiteral("ARTALFA.Txt")), QStringLiteral("/srv/dvq/Zelvanto/ARTALFA.Txt"));
    // The prefix matches without regard to case and just as a whole folder name: DravonquilOtro
    // begins the same way but is left alone, and so is a relative path.
    const std::pair<const char*, const char*> casos[] = {
        {"C:\\Dravonquil\\Zelvanto\\dibalscopItems2.Txt", "/srv/dvq/Zelvanto/dibalscopItems2.Txt"},
        {"c:\\dravonquil\\logs", "/srv/dvq/logs"},
        {"C:\\Dravonquil", "/srv/dvq"},
        {"C:\\DravonquilOtro\\x", "C:\\DravonquilOtro\\x"},
        {".\\dibalscopResults.Txt", ".\\dibalscopResults.Txt"},
    };
    for (const auto& [windows, local] : casos) {
        EXPECT_EQ(r.mapea(QString::fromUtf8(windows)), QString::fromUtf8(local)) << windows;
    }
}

TEST(Rutas, LaRaizVieneDelEntornoOPorOmision)
{
    qputenv("DRAVONQUIL_ROOT", QByteArray("/tmp/raiz"));
    EXPECT_EQ(RutasDravonquil::delEntorno().raiz(), QStringLiteral("/tmp/raiz"));
    // The environment is read at each delEntorno call, so clearing the variable is enough to get
    // the default; it also stays unset for whatever runs later in this process.
    qunsetenv("DRAVONQUIL_ROOT");
    EXPECT_EQ(RutasDravonquil::delEntorno().raiz(), RaizDravonquilPorOmision());
    EXPECT_TRUE(QDir::isAbsolutePath(RaizDravonquilPorOmision())) << RaizDravonquilPorOmision().toStdString();
    EXPECT_TRUE(RaizDravonquilPorOmision().endsWith(QStringLiteral("/Dravonquil")));
}
