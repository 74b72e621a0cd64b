/*
 * Runs queries against a real database file and checks what comes back through Consulta:
 * parameters going in, column values coming out, and the transaction each query is tied to. Every
 * test gets a new file with table T and sequence G, made through a script while the fixture's own
 * connection is closed. A query names its connection and its transaction, and its options decide
 * whether running it also starts or commits that transaction. ValorDe takes the path rather than
 * the connection, so it is used to check what was really committed.
 */
#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/FbError.h"
#include "db/Transaccion.h"
#include "fixtures/BaseMicrosip.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// A small database of its own, opened embedded as SYSDBA with the tool's TPB.
class ConsultaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruta_ = carpeta_.ruta(QStringLiteral("c.fdb"));
        conexion_.baseDatos = ruta_;
        conexion_.parametros = {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA")};
        conexion_.creaBaseDatos();
        conexion_.cierra();
        EjecutaScript(ruta_,
                      QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(50),"
                                     " CLAVE CHAR(8), PRECIO NUMERIC(18,6), CANT SMALLINT, REAL_ DOUBLE PRECISION,"
                                     " FECHA DATE);\n"
                                     "CREATE SEQUENCE G;\n"));
        // Both transactions get the write-access parameters, lectura_ included. They must be set
        // before a query or a test starts the transaction.
        lectura_.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
        escritura_.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
        conexion_.abre();
    }

    // Order matters: the transactions are built on conexion_, and members are destroyed in
    // reverse, so the transactions go first, then the connection, and the folder holding the file
    // last.
    CarpetaPrueba carpeta_;
    QString ruta_;
    Conexion conexion_{QStringLiteral("c"), CodigoDePrueba()};
    Transaccion lectura_{conexion_};
    Transaccion escritura_{conexion_};
};

}  // namespace

TEST_F(ConsultaTest, TiposParametrosYOpciones)
{
    // With both options the insert needs no call to inicia or confirma: running it opens
    // escritura_ and commits it.
    Consulta ins(conexion_, escritura_, QStringLiteral("ins"),
                 {.iniciaTransaccion = true, .confirmaTrasEjecutar = true});
    ins.ponSQL(QStringList{QStringLiteral("INSERT INTO T (ID, NOMBRE, CLAVE, PRECIO, CANT, REAL_, FECHA)"),
                           QStringLiteral("VALUES (:id, :nombre, :clave, :precio, :cant, :real, '2026-12-15')")});
    // Parameter names match without regard to case: the SQL says :nombre and the value is set as
    // NOMBRE.
    ins.ponEntero(QStringLiteral("id"), 1);
    ins.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("Báscula Añeja"));
    ins.ponTexto(QStringLiteral("clave"), QStringLiteral("12"));
    // 89.9 is held as 899000 ten-thousandths, while the column keeps six decimals, so the value
    // changes scale on the way in and again on the way out.
    ins.ponDinero(QStringLiteral("precio"), Dinero::deTexto(QStringLiteral("89.9")));
    ins.ponTexto(QStringLiteral("cant"), QStringLiteral("7"));  // the server converts text
    ins.ponNulo(QStringLiteral("real"));
    ins.ejecuta();
    EXPECT_EQ(ins.filasAfectadas(), 1U);
    EXPECT_FALSE(escritura_.activa());  // committed right after
    // A name that is not in the SQL is an error at once, so a misspelt parameter cannot go
    // unnoticed until the query runs.
    EXPECT_THROW(ins.ponEntero(QStringLiteral("otro"), 1), std::runtime_error);

    Consulta sel(conexion_, lectura_, QStringLiteral("sel"), {.iniciaTransaccion = true});
    sel.ponSQL(
        QStringLiteral("SELECT ID, NOMBRE, CLAVE, PRECIO, CANT, REAL_, FECHA, OCTET_LENGTH(NOMBRE) BYTES,"
                       " ASCII_VAL(SUBSTRING(NOMBRE FROM 2 FOR 1)) SEGUNDO FROM T WHERE ID = :id OR ID = :ID"));
    // :id and :ID are one parameter, so a single call fills both places.
    sel.ponEntero(QStringLiteral("id"), 1);
    sel.ejecuta();
    ASSERT_FALSE(sel.eof());
    // The text has 13 letters counting the space. In UTF-8 it would take 15 bytes, since "á" and
    // "ñ" need two each, which is what the byte count below tells apart.
    EXPECT_EQ(sel.texto(QStringLiteral("nombre")), QStringLiteral("Báscula Añeja"));
    // Stored as Windows-1252: one byte per letter, "á" as 0xE1.
    EXPECT_EQ(sel.entero(QStringLiteral("BYTES")), 13);
    EXPECT_EQ(sel.entero(QStringLiteral("SEGUNDO")), 0xE1);
    EXPECT_EQ(sel.texto(2), QStringLiteral("12"));  // CHAR trimmed
    // The same column read two ways: as money, 89.9 x 10000 = 899000, and as text, where the
    // trailing zeros of the six decimals are dropped.
    EXPECT_EQ(sel.dinero(3).diezmilesimos(), 899000);
    EXPECT_EQ(sel.texto(3), QStringLiteral("89.9"));
    EXPECT_EQ(sel.entero(4), 7);
    // A null column reads as empty text and as 0, so only esNulo tells it from a real empty or
    // zero value.
    EXPECT_TRUE(sel.esNulo(5));
    EXPECT_EQ(sel.texto(5), QString());
    EXPECT_EQ(sel.entero(5), 0);
    EXPECT_EQ(sel.texto(6), QStringLiteral("2026-12-15"));
    // Text that is no number raises a conversion error instead of reading as 0.
    EXPECT_THROW(sel.entero(1), ErrorConversion);
    EXPECT_THROW(sel.texto(QStringLiteral("NO_EXISTE")), std::runtime_error);
    sel.siguiente();
    EXPECT_TRUE(sel.eof());

    // This query does not start a transaction itself; it relies on lectura_ still being active
    // from the query above.
    Consulta sinRecorte(conexion_, lectura_, QStringLiteral("sinRecorte"), {.recortaChar = false});
    sinRecorte.ponSQL(QStringLiteral("SELECT CLAVE FROM T"));
    sinRecorte.ejecuta();
    EXPECT_EQ(sinRecorte.texto(0), QStringLiteral("12      "));
}

TEST_F(ConsultaTest, ReturningConfirmaYConservaLaFila)
{
    Consulta ins(conexion_, escritura_, QStringLiteral("ins"),
                 {.iniciaTransaccion = true, .confirmaTrasEjecutar = true});
    // The sequence is new, so its first value is 1, which is the ID checked below.
    ins.ponSQL(QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (NEXT VALUE FOR G, :n) RETURNING ID, NOMBRE"));
    ins.ponTexto(QStringLiteral("n"), QStringLiteral("uno"));
    ins.ejecuta();
    EXPECT_FALSE(escritura_.activa());
    // The commit has already happened here, so the returned row must have been kept apart from the
    // transaction that produced it.
    ASSERT_FALSE(ins.eof());
    EXPECT_EQ(ins.entero(0), 1);
    EXPECT_EQ(ins.texto(1), QStringLiteral("uno"));
    // Committed: another connection sees it.
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 1")), QStringLiteral("uno"));
}

TEST_F(ConsultaTest, SinInicioAutomaticoExigeTransaccionYCerrarDeshaceLoPendiente)
{
    Consulta q(conexion_, escritura_, QStringLiteral("q"));
    q.ponSQL(QStringLiteral("INSERT INTO T (ID) VALUES (5)"));
    // Without iniciaTransaccion the caller has to start the transaction first; running the query
    // does not do it silently.
    EXPECT_THROW(q.ejecuta(), std::runtime_error);
    escritura_.inicia();
    q.ejecuta();
    EXPECT_TRUE(escritura_.activa());  // no commit without the option

    // A cursor left open does not survive the end of its transaction.
    Consulta sel(conexion_, escritura_, QStringLiteral("sel"));
    // This cursor shares escritura_ with the pending insert, so closing the connection has to end
    // both.
    sel.ponSQL(QStringLiteral("SELECT ID FROM T"));
    sel.ejecuta();
    EXPECT_TRUE(sel.abierta());
    conexion_.cierra();  // rolls back
    EXPECT_FALSE(escritura_.activa());
    EXPECT_FALSE(sel.abierta());
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));

    // Statements prepare again on the reopened connection.
    conexion_.abre();
    escritura_.inicia();
    // The query keeps its SQL across the reopening. ID 5 can be inserted again because the first
    // insert was rolled back; had it stayed, the primary key would refuse this one.
    q.ejecuta();
    escritura_.confirma();
    EXPECT_EQ(ValorDe(ruta_, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1"));
}

TEST_F(ConsultaTest, ErroresDelServidorLlevanSuCodigo)
{
    Consulta q(conexion_, escritura_, QStringLiteral("q"), {.iniciaTransaccion = true});
    q.ponSQL(QStringLiteral("SELECT * FROM NO_EXISTE"));
    try {
        q.ejecuta();
        FAIL() << "expected FbError";
    } catch (const FbError& e) {
        // This first code is the general one for a failed statement; what names the missing table
        // is the message, checked next.
        EXPECT_EQ(e.codigo(), 335544569L);  // isc_dsql_error
        EXPECT_TRUE(e.mensaje().contains(QStringLiteral("NO_EXISTE"))) << e.mensaje().toStdString();
    }
    // The same object takes new SQL after a failure. ID is the primary key, so the server refuses
    // the null.
    q.ponSQL(QStringLiteral("INSERT INTO T (ID) VALUES (NULL)"));
    EXPECT_THROW(q.ejecuta(), FbError);

    // A value too long for its column: the code that says so comes after the first, and our
    // sentence goes before the server's English.
    q.ponSQL(QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (7, :n)"));
    // 148 letters for a column of 50.
    q.ponTexto(QStringLiteral("n"), QString(148, u'h'));
    try {
        q.ejecuta();
        FAIL() << "expected FbError";
    } catch (const FbError& e) {
        const QString texto = TextoDeError(e);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Un valor es más largo de lo que admite la base de datos. ")))
            << texto.toStdString();
        // The server's own message must stay whole at the end, so that the added sentence hides
        // nothing.
        EXPECT_TRUE(texto.endsWith(e.mensaje()));
        EXPECT_GT(e.codigos().size(), 1U);
    }
}
