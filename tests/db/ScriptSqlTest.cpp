/*
 * Checks how a script is cut into statements and how the runner carries them out on one connection
 * and one transaction. When a statement fails, the runner hands the error and the statement to a
 * callback, whose answer decides whether to go on. The runner tests then close the connection,
 * which rolls back pending work, and read the file again to see what was really committed.
 */
#include "db/Conexion.h"
#include "db/FbError.h"
#include "db/ScriptSql.h"
#include "db/Transaccion.h"
#include "fixtures/BaseMicrosip.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(DivideScript, TerminadoresComentariosYTextos)
{
    const QString script = QStringLiteral(
        "-- a comment; not a statement\n"
        "\n"
        "CREATE TABLE T (A VARCHAR(10));\n"
        "insert into t values ('a;b'); insert into t values ('--x');\n"
        " SET TERM ^ ;\n"
        "CREATE TRIGGER X FOR T AS\n"
        "begin\n"
        "  new.a = 'y';\n"
        "end\n"
        "^\n"
        "SET TERM ; ^\n"
        "COMMIT WORK;\n"
        "select 1 from rdb$database");
    // The SET TERM lines are obeyed but not returned, the trigger keeps its inner semicolons, and
    // the last statement counts although nothing ends it.
    const QStringList esperado = {
        QStringLiteral("CREATE TABLE T (A VARCHAR(10))"),
        QStringLiteral("insert into t values ('a;b')"),
        QStringLiteral("insert into t values ('--x')"),
        QStringLiteral("CREATE TRIGGER X FOR T AS\nbegin\n  new.a = 'y';\nend"),
        QStringLiteral("COMMIT WORK"),
        QStringLiteral("select 1 from rdb$database"),
    };
    EXPECT_EQ(DivideScript(script), esperado);
    // The semicolon is inside the unclosed text, so it ends nothing and the script is refused.
    EXPECT_THROW(DivideScript(QStringLiteral("insert into t values ('sin cerrar);")), std::runtime_error);
}

namespace {

// A new database with the runner on it, recording the statements it skipped.
class EjecutorScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c_.baseDatos = ruta_;
        c_.parametros = {QStringLiteral("user_name=SYSDBA")};
        c_.creaBaseDatos();
        t_.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
    }
    void ejecuta(const QString& script)
    {
        // Returning true tells the runner to skip the failed statement and go on; the list then
        // shows exactly which ones failed and in what order.
        ejecutor_.ejecuta(script, [this](const FbError&, const QString& s) {
            fallidas_.append(s);
            return true;
        });
    }

    // Each member is built from the ones above it: the path from the folder, the transaction from
    // the connection, the runner from both. Keep this order.
    CarpetaPrueba carpeta_;
    const QString ruta_ = carpeta_.ruta(QStringLiteral("s.fdb"));
    Conexion c_{QStringLiteral("script"), CodigoDePrueba()};
    Transaccion t_{c_};
    EjecutorScript ejecutor_{c_, t_};
    QStringList fallidas_;
};

}  // namespace

TEST_F(EjecutorScriptTest, ConfirmaDDLYCommitWorkYSaltaLoQueFalla)
{
    ejecuta(
        QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL);\n"
                       "INSERT INTO T VALUES (1);\n"
                       "INSERT INTO T VALUES (NULL);\n"  // fails, skipped
                       "CREATE TABLE T (B INTEGER);\n"   // fails, skipped
                       "COMMIT WORK;\n"
                       "INSERT INTO T VALUES (2);\n"));
    // A failed statement undoes only itself: the row inserted before the two failures is still
    // there for the COMMIT WORK.
    EXPECT_EQ(fallidas_, (QStringList{QStringLiteral("INSERT INTO T VALUES (NULL)"),
                                      QStringLiteral("CREATE TABLE T (B INTEGER)")}));
    // The last insert is still pending: closing rolls it back, the committed row stays.
    EXPECT_TRUE(t_.activa());
    c_.cierra();
    // One row whose highest value is 1. Had the last insert been committed, this would read 2:2.
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT COUNT(*) || ':' || MAX(A) FROM T")), QStringLiteral("1:1"));

    c_.abre();
    // Returning false stops the script, and the server's error reaches the caller.
    EXPECT_THROW(ejecutor_.ejecuta(QStringLiteral("INSERT INTO T VALUES (NULL);"),
                                   [](const FbError&, const QString&) { return false; }),
                 FbError);
    // An unclosed text is an error of the script itself, so it comes as a plain exception and not
    // through the callback.
    EXPECT_THROW(ejecutor_.ejecuta(QStringLiteral("INSERT INTO T VALUES ('x);")), std::runtime_error);
}

TEST_F(EjecutorScriptTest, DDLQueFallaAlConfirmarseSeRevierteSolo)
{
    // The unique index is built at commit, where the duplicates refuse it.
    ejecuta(
        QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                       "INSERT INTO T VALUES (1);\n"
                       "INSERT INTO T VALUES (1);\n"
                       "CREATE UNIQUE INDEX T_A ON T (A);\n"
                       "INSERT INTO T VALUES (2);\n"
                       "COMMIT WORK;\n"));
    // The error appears at the commit but is reported against the statement that caused it, and
    // the insert after it still runs.
    EXPECT_EQ(fallidas_, QStringList{QStringLiteral("CREATE UNIQUE INDEX T_A ON T (A)")});
    // The script ends in COMMIT WORK, so nothing is left pending, and closing the connection loses
    // no rows. The sum checked below is 1 + 1 + 2 = 4.
    EXPECT_FALSE(t_.activa());
    c_.cierra();
    // The rows before and after it are committed; the index is not there.
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT COUNT(*) || ':' || SUM(A) FROM T")), QStringLiteral("3:4"));
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'T_A'")),
              QStringLiteral("0"));
}
