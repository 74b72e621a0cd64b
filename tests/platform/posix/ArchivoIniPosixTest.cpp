// What only Linux can show of a settings file's save: a disk that fills up mid-save, links planted
// in its place and the umask.

#include "platform/ArchivoIni.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/DiscoLleno.h"
#include "support/Equipo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

// A settings file holds the database login: a save that cannot be completed leaves the old file
// whole and says so; a link planted in its place is replaced, never written through; the file is
// never writable by others, whatever the umask.
TEST(ArchivoIni, GuardarNuncaPierdeElArchivoViejoNiEscribeFueraDeSuSitio)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("Zelvanto.ini"));
    const QByteArray viejo = "[servidor]\r\nusuario=DVQ_SYNC_USER\r\npassdb=dvq1:abc=\r\n";
    ASSERT_TRUE(EscribeArchivo(ruta, viejo));
    {
        ArchivoIni ini(ruta, CodigoDePrueba());
        ini.ponValor(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("OTRO"));
        const DiscoLleno lleno;
        EXPECT_THROW(ini.guarda(), std::exception);
    }
    EXPECT_EQ(Contenido(ruta), viejo);
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Zelvanto.ini")});

    const QString fuera = carpeta.ruta(QStringLiteral("fuera"));
    ASSERT_TRUE(QDir().mkpath(fuera));
    const QString victima = fuera + QStringLiteral("/victima.ini");
    ASSERT_TRUE(EscribeArchivo(victima, "intacta"));
    struct Caso {
        const char* nombre;
        QString destinoDelEnlace;
    };
    const Caso casos[] = {{"enlace a un archivo de otra carpeta", victima},
                          {"enlace colgante", fuera + QStringLiteral("/no-existe.ini")}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(ruta);
        ASSERT_TRUE(QFile::link(caso.destinoDelEnlace, ruta));
        ArchivoIni(ruta, CodigoDePrueba(), ArchivoIni::Inicio::Vacio)
            .escribe(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("NUEVO"));
        EXPECT_FALSE(QFileInfo(ruta).isSymLink());
        EXPECT_EQ(Contenido(ruta), QByteArray("[servidor]\r\nusuario=NUEVO\r\n"));
        EXPECT_EQ(Contenido(victima), "intacta");
        EXPECT_FALSE(QFile::exists(fuera + QStringLiteral("/no-existe.ini")));
    }

    QFile::remove(ruta);
    const mode_t mascara = ::umask(0);
    ArchivoIni(ruta, CodigoDePrueba())
        .escribe(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("NUEVO"));
    ::umask(mascara);
    EXPECT_EQ(QFileInfo(ruta).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
}
