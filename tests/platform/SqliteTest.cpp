// What the local store's errors say: our sentence and the cause in Spanish before SQLite's English.

#include "platform/Sqlite.h"
#include "support/CarpetaPrueba.h"

#include <sqlite3.h>

#include <QFile>

#include <tuple>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(ErrorSqlite, LaCausaComunVaEnEspanolAntesDelTextoDeSqlite)
{
    // SQLITE_IOERR_WRITE is an extended code whose low byte is the primary SQLITE_IOERR, so the
    // cause must be found for extended codes too. SQLITE_ERROR is too general to have one:
    // SQLite's own text then follows our sentence directly.
    const std::tuple<int, const char*> casos[] = {
        {SQLITE_FULL, "no queda espacio en el disco; "},
        {SQLITE_IOERR_WRITE, "el disco no respondió; "},
        {SQLITE_READONLY, "no hay permiso para escribir ahí; "},
        {SQLITE_BUSY, "otro programa lo tiene ocupado; "},
        {SQLITE_NOTADB, "el archivo está dañado; "},
        {SQLITE_ERROR, ""},
    };
    for (const auto& [codigo, causa] : casos) {
        const ErrorSqlite e(codigo, QString::fromUtf8(sqlite3_errstr(codigo)), QStringLiteral("ZelvantoEstado.db"));
        EXPECT_EQ(e.texto(), QStringLiteral("Error en el registro local de la herramienta (ZelvantoEstado.db): ") +
                                 QString::fromUtf8(causa) + QString::fromUtf8(sqlite3_errstr(codigo)))
            << codigo;
    }
}

// A file that is not a database, as the store meets one.
TEST(ErrorSqlite, UnArchivoQueNoEsBaseSeDiceDanado)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file must not be empty, because SQLite accepts an empty file as a new database. These
    // bytes cannot match the "SQLite format 3" header it expects.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        BaseSqlite base(ruta, AccesoSqlite::Lectura);
        // SQLite does not read the file's content until a statement needs it, so opening alone may
        // succeed. Asking for sqlite_master forces the header to be read.
        base.ejecuta("SELECT count(*) FROM sqlite_master");
        FAIL() << "read a file that is not a database";
    } catch (const ErrorSqlite& e) {
        // Callers can recognise the damage through archivoDanado without searching the message.
        EXPECT_TRUE(e.archivoDanado());
        EXPECT_TRUE(e.texto().contains(QStringLiteral("el archivo está dañado; "))) << e.texto().toStdString();
    }
}
