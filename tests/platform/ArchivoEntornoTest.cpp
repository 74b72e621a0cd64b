// /etc/default/zelvanto and an instance's settings, read as systemd and the shell read them.

#include "platform/ArchivoEntorno.h"
#include "platform/Errores.h"
#include "support/CarpetaPrueba.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

// Each row goes through a real file and is looked up by path, so line splitting and line endings
// are tested along with the parsing.
TEST(ArchivoEntornoTest, ElValorComoLoLeeriaLaShell)
{
    // A key with nothing after "=" gives an empty string, while a missing or commented key gives
    // nullopt, so callers can tell the two apart. The last assignment wins: /primera then /ultima
    // yields /ultima, without its indent, trailing blanks or CR. An unclosed quote stays in the
    // value.
    const struct {
        const char* texto;
        std::optional<QString> valor;
    } casos[] = {
        {"ZELVANTO_CARPETA=/var/lib/zelvanto/centro\n", QStringLiteral("/var/lib/zelvanto/centro")},
        {"ZELVANTO_CARPETA=\"/srv/con espacio\"\n", QStringLiteral("/srv/con espacio")},
        {"ZELVANTO_CARPETA='/srv/simple'\n", QStringLiteral("/srv/simple")},
        {"# ZELVANTO_CARPETA=/comentada\n#ZELVANTO_CARPETA=/otra\n", std::nullopt},
        {"OTRO_ZELVANTO_CARPETA=/no\nZELVANTO_CARPETAS=/tampoco\n", std::nullopt},
        {"ZELVANTO_CARPETA=/primera\n\n  ZELVANTO_CARPETA=/ultima  \r\n", QStringLiteral("/ultima")},
        {"ZELVANTO_CARPETA=\n", QString()},
        {"ZELVANTO_CARPETA=\"/sin cerrar\n", QStringLiteral("\"/sin cerrar")},
    };
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ajustes.conf"));
    for (const auto& c : casos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.texto);
        // Closing flushes QFile's buffer; the lookup opens the path on its own and could otherwise
        // read nothing.
        f.close();
        EXPECT_EQ(ValorDeArchivoEntorno(ruta, QStringLiteral("ZELVANTO_CARPETA")), c.valor) << c.texto;
    }
    EXPECT_THROW(ValorDeArchivoEntorno(carpeta.ruta(QStringLiteral("no-hay.conf")), QStringLiteral("X")), Error);
}
