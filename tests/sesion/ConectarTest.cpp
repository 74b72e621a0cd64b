/*
 * Drives Conectar, the transaction calls and creaQuery of Conexiones against Firebird files that
 * CreaEmpresa builds in a scratch folder. A test that logs in to the company sets DBB and
 * credenciales first and then connects LocalDB; TranView and TranUPD are the two transactions
 * working over it. User messages land in MensajesGrabados, so a failure is judged by its exact
 * text, title and icon. Committed data is checked with ValorDe, which takes the file's path rather
 * than one of the transactions under test. The two table-driven tests, PuedeConectar and
 * TextoSegunElCodigoDeEstado, open no database.
 */
#include "db/Consulta.h"
#include "db/FbError.h"
#include "fixtures/BaseMicrosip.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(Conectar, ParametrosExactosYSinDuplicarAlReconectar)
{
    CarpetaPrueba carpeta;
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.DBB = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(c.DBB, Empresa::Erp);
    // The user and the password are treated differently: " DVQ_SYNC\r\n_USER " must reach the
    // server as DVQ_SYNC_USER, with spaces and line breaks gone, while " secreto " must keep both
    // of its spaces.
    c.credenciales = {QStringLiteral(" DVQ_SYNC\r\n_USER "), QStringLiteral(" secreto ")};

    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));
    // List equality also compares the order, so a parameter moved in Conectar fails here even if
    // the login would still work.
    const QStringList dpb = {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=DVQ_SYNC_USER"),
                             QStringLiteral("password= secreto "), QStringLiteral("sql_role_name=USUARIO_MICROSIP")};
    const QStringList tpb = {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                             QStringLiteral("read_committed")};
    EXPECT_EQ(c.LocalDB.parametros, dpb);
    EXPECT_EQ(c.TranView.parametros, tpb);
    EXPECT_EQ(c.TranUPD.parametros, tpb);
    // Copies taken before the second Conectar, so the comparison further down is against the bytes
    // of the first login.
    const auto bytesDpb = c.LocalDB.dpb();
    const auto bytesTpb = c.TranUPD.tpb();

    // Connecting again must rebuild the four parameters, not append to them: appending would leave
    // eight entries and the comparison with dpb would fail.
    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));
    EXPECT_EQ(c.LocalDB.parametros, dpb);
    EXPECT_EQ(c.TranUPD.parametros, tpb);
    EXPECT_EQ(c.LocalDB.dpb(), bytesDpb);
    EXPECT_EQ(c.TranUPD.tpb(), bytesTpb);
    EXPECT_EQ(c.LocalDB.dialecto, 3);

    // The login really carries the role: the ERP tables answer through it.
    c.IniciaTransacciones();
    Consulta q(c.LocalDB, c.TranView, QStringLiteral("Query"));
    q.ponSQL(QStringLiteral("SELECT CURRENT_USER, CURRENT_ROLE, COUNT(*) FROM PRECIOS_EMPRESA"));
    q.ejecuta();
    EXPECT_EQ(q.texto(0), QStringLiteral("DVQ_SYNC_USER"));
    EXPECT_EQ(q.texto(1), QStringLiteral("USUARIO_MICROSIP"));
    // The demo company of type Erp holds two rows in PRECIOS_EMPRESA.
    EXPECT_EQ(q.entero(2), 2);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST(Conectar, BaseInexistenteEnModoIncrustado)
{
    CarpetaPrueba carpeta;
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.DBB = carpeta.ruta(QStringLiteral("NO_ESTA.FDB"));
    c.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
    // The path was never given to CreaEmpresa, so there is no file to open.
    EXPECT_FALSE(c.Conectar(c.LocalDB, true, true));
    EXPECT_FALSE(c.LocalDB.abierta());
    ASSERT_EQ(mensajes.mostrados.size(), 1U);
    // Just the start is compared, because the engine's own text follows the path and the space.
    EXPECT_TRUE(mensajes.mostrados[0].texto.startsWith(
        QStringLiteral("No fue posible encontrar la base de datos: \r\r") + c.DBB + u' '))
        << mensajes.mostrados[0].texto.toStdString();
    EXPECT_EQ(mensajes.mostrados[0].titulo, QStringLiteral("Error de datos"));
    EXPECT_EQ(mensajes.mostrados[0].icono, Icono::Error);
}

TEST(Conectar, UnFalloDeOtraConexionCancelaLaTransaccionDeEscrituraDeLaEmpresa)
{
    CarpetaPrueba carpeta;
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.DBB = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(c.DBB, Empresa::Erp);
    c.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));
    // Both transactions have to be active here, or the check that one ended and the other survived
    // would prove nothing.
    c.IniciaTransacciones();
    Consulta q2(c.LocalDB, c.TranUPD, QStringLiteral("Query2"));
    q2.ponSQL(QStringLiteral("INSERT INTO PRECIOS_EMPRESA VALUES (99, 'Pendiente')"));
    // Row 99 stays uncommitted in TranUPD, which gives the failing connection below something to
    // undo.
    q2.ejecuta();

    // This file is never created, so connecting fbConfig fails although LocalDB is fine.
    c.fbConfig.baseDatos = carpeta.ruta(QStringLiteral("System/CONFIG.FDB"));
    EXPECT_FALSE(c.Conectar(c.fbConfig, false, true));
    EXPECT_FALSE(c.TranUPD.activa());
    EXPECT_TRUE(c.TranView.activa());
    // A count of 0 would also be seen while the insert was pending; together with TranUPD being
    // inactive it shows a rollback.
    EXPECT_EQ(ValorDe(c.DBB, QStringLiteral("SELECT COUNT(*) FROM PRECIOS_EMPRESA WHERE PRECIO_EMPRESA_ID = 99")),
              QStringLiteral("0"));
}

TEST(Conectar, UnParametroDesconocidoNoEsErrorDeFirebird)
{
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.LocalDB.baseDatos = QStringLiteral("/tmp/x.fdb");
    // The list is filled by hand and the flags passed below are false; the unknown name must be
    // reported as a notice, not under the title and error icon used for a database that is not
    // found.
    c.LocalDB.parametros = {QStringLiteral("no_existe=1")};
    EXPECT_FALSE(c.Conectar(c.LocalDB, false, false));
    ASSERT_EQ(mensajes.mostrados.size(), 1U);
    EXPECT_EQ(mensajes.mostrados[0].texto,
              QStringLiteral(
                  "Ocurrió un error al conectar a la base de datos:\rParámetro de conexión desconocido: no_existe"));
    EXPECT_EQ(mensajes.mostrados[0].titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_EQ(mensajes.mostrados[0].icono, Icono::Informacion);
}

TEST(Transacciones, ConfirmarYCancelarSinTransaccionActivaNoHacenNada)
{
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    // With no transaction active there is nothing to end and both calls return quietly, whereas
    // starting one needs an open connection.
    EXPECT_NO_THROW(c.ConfirmaTransaccion());
    EXPECT_NO_THROW(c.CancelaTransaccion());
    EXPECT_THROW(c.IniciaTransacciones(), std::runtime_error);  // not connected
}

TEST(Transacciones, CreaQueryEnlazaSegunLaVista)
{
    CarpetaPrueba carpeta;
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.DBB = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(c.DBB, Empresa::Erp);
    c.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));

    // A view query joins TranView, may start it, and must not commit after running, so TranView
    // can stay open across reads.
    const auto vista = c.creaQuery(true, QStringLiteral("qVista"));
    EXPECT_EQ(&vista->transaccion(), &c.TranView);
    EXPECT_TRUE(vista->opciones().iniciaTransaccion);
    EXPECT_FALSE(vista->opciones().confirmaTrasEjecutar);
    const auto upd = c.creaQuery(false, QStringLiteral("qUpd"));
    EXPECT_EQ(&upd->transaccion(), &c.TranUPD);
    EXPECT_EQ(upd->nombre(), QStringLiteral("qUpd"));
    upd->ponSQL(QStringLiteral("INSERT INTO PRECIOS_EMPRESA VALUES (77, 'Nueva')"));
    // No IniciaTransacciones came before this: the update query starts TranUPD by itself and ends
    // it with a commit.
    upd->ejecuta();
    EXPECT_FALSE(c.TranUPD.activa());  // committed by the statement itself
    EXPECT_EQ(ValorDe(c.DBB, QStringLiteral("SELECT NOMBRE FROM PRECIOS_EMPRESA WHERE PRECIO_EMPRESA_ID = 77")),
              QStringLiteral("Nueva"));
    // The third argument picks another connection, and the query then binds to that connection's
    // own transaction instead of TranView.
    const auto config = c.creaQuery(true, QStringLiteral("qC"), &c.fbConfig);
    EXPECT_EQ(&config->transaccion(), &c.fbConfigTrans);
}

TEST(PuedeConectar, UsuarioPasswordYConexion)
{
    struct Caso {
        const char* usuario;
        const char* password;
        int indice;
        bool habilitado;
    };
    // A user made of blanks and line breaks counts as empty, yet a password of one space is
    // accepted, since it may be a real one. Index -1 is what a Qt combo box reports when nothing
    // is selected.
    const Caso casos[] = {
        {"DVQ_SYNC_USER", "x", 0, true}, {" \r\n ", "x", 0, false}, {"U", "", 0, false}, {"U", " ", 2, true},
        {"U", "x", -1, false},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(PuedeConectar(QString::fromUtf8(k.usuario), QString::fromUtf8(k.password), k.indice), k.habilitado)
            << k.usuario << "/" << k.password << "/" << k.indice;
    }
}

TEST(Conectar, TextoSegunElCodigoDeEstado)
{
    const QString ruta = QStringLiteral("srv:/datos/EMPRESA.FDB");
    const QString m = QStringLiteral("mensaje del servidor");
    struct Caso {
        long codigo;
        QString esperado;
    };
    // The server's English alone gets a sentence of ours before it.
    const QString sinServidor = QStringLiteral("No hay comunicación con el servidor de la base de datos.\r");
    // Codes with a wording of their own for a missing file or a bad login carry the server's text
    // m once; the others carry it twice, separated by a space. The last row has no sentence of its
    // own and falls back to "Error", the code and the text.
    const Caso casos[] = {
        {335544344, QStringLiteral("No fue posible encontrar la base de datos: \r\rsrv:/datos/EMPRESA.FDB ") + m},
        {335544375, sinServidor + m + u' ' + m},
        {335544706, sinServidor + m + u' ' + m},
        {335544721, sinServidor + m + u' ' + m},
        {335544472, QStringLiteral("El nombre de usuario o la contraseña no son válidos ") + m},
        {335544528, QStringLiteral("La base de datos está cerrada por mantenimiento (shutdown).\rError 335544528\r") +
                        m + u' ' + m},
        {335544569, QStringLiteral("Error 335544569\r") + m + u' ' + m},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TextoFalloConexion(FbError(c.codigo, m), ruta), c.esperado) << c.codigo;
    }
}
