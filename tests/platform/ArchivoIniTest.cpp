/*
 * Checks how settings are written to and read from an ini file, down to the bytes. The first test
 * writes through one ArchivoIni, compares the raw file and reads it again through a second object;
 * the other starts from hand-made bytes with quotes, spaces and a repeated key. Each escribe
 * reaches the disk at once, so a new object on the same path sees the value while the first is
 * still open.
 */
#include "platform/ArchivoIni.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(ArchivoIni, FormatoDeWindowsEnOrdenDeEscritura)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("Zelvanto.ini"));
    {
        ArchivoIni ini(ruta, CodigoDePrueba());
        EXPECT_FALSE(ini.existe());
        // With no file yet, lee hands back its third argument.
        EXPECT_EQ(ini.lee(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("DVQ_SYNC_USER")),
                  QStringLiteral("DVQ_SYNC_USER"));
        ini.escribe(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("DVQ_PRE_USER"));
        ini.escribe(QStringLiteral("servidor"), QStringLiteral("conexion"), QStringLiteral("Matriz Añil"));
        ini.escribe(QStringLiteral("servidor"), QStringLiteral("passdb"), QStringLiteral("dvq1:abc="));
        ini.escribe(QStringLiteral("servidor"), QStringLiteral("db_empresa"), QStringLiteral("EMPRESA"));
        // usuario is written a second time, last of all, to show that a new value replaces the old
        // one in place: it is still the first key below.
        ini.escribe(QStringLiteral("servidor"), QStringLiteral("usuario"), QStringLiteral("DVQ_SYNC_USER"));
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The ñ must be the single byte F1; in UTF-8 it would be C3 B1.
    EXPECT_EQ(f.readAll(),
              QByteArray("[servidor]\r\nusuario=DVQ_SYNC_USER\r\nconexion=Matriz A\xF1il\r\npassdb=dvq1:abc=\r\n"
                         "db_empresa=EMPRESA\r\n"));
    const ArchivoIni leido(ruta, CodigoDePrueba());
    EXPECT_EQ(leido.lee(QStringLiteral("SERVIDOR"), QStringLiteral("Conexion")), QStringLiteral("Matriz Añil"));
    EXPECT_EQ(leido.claves(QStringLiteral("servidor")),
              (QStringList{QStringLiteral("usuario"), QStringLiteral("conexion"), QStringLiteral("passdb"),
                           QStringLiteral("db_empresa")}));
}

TEST(ArchivoIni, SeLeeComoLoLeeWindows)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("Zelvanto.ini"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[servidor]\r\nconexion=\"Local\"\r\nusuario='DVQ_PRE_USER'\r\ndb_empresa=\"EMPRESA\r\n"
            "passdb = primera \r\npassdb=segunda\r\nvacio=\"\"\r\nuno=\"\r\n");
    }
    ArchivoIni ini(ruta, CodigoDePrueba());
    // Quotes go when a pair encloses the value, so "EMPRESA keeps its single one. The value of uno
    // is a lone quote that cannot be both ends, and stays. Of the two passdb lines the first wins,
    // trimmed of its spaces.
    const std::pair<const char*, const char*> casos[] = {
        {"conexion", "Local"},
        {"usuario", "DVQ_PRE_USER"},
        {"db_empresa", "\"EMPRESA"},
        {"passdb", "primera"},
        {"vacio", ""},
        {"uno", "\""},
    };
    for (const auto& [clave, valor] : casos) {
        EXPECT_EQ(ini.lee(QStringLiteral("servidor"), QString::fromLatin1(clave)), QString::fromLatin1(valor)) << clave;
    }
    EXPECT_EQ(ini.claves(QStringLiteral("servidor")).count(QStringLiteral("passdb")), 1);

    // Writing a key written twice leaves one, where the first stood.
    ini.escribe(QStringLiteral("servidor"), QStringLiteral("passdb"), QStringLiteral("nueva"));
    EXPECT_EQ(ArchivoIni(ruta, CodigoDePrueba()).lee(QStringLiteral("servidor"), QStringLiteral("passdb")),
              QStringLiteral("nueva"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    EXPECT_EQ(escrito.count("passdb="), 1);
    EXPECT_LT(escrito.indexOf("passdb="), escrito.indexOf("vacio="));
}
