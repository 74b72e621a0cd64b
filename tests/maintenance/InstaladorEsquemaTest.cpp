/*
 * Drives the schema installer through its button handler, bIniciaClick(), on a Firebird company
 * database created for the test, with recorders standing in for the window and the message boxes.
 * The fixture opens the company connection first, and the installer, the version checker and the
 * registry all share it. Results are read back by the database's path and compared with the
 * recorded log and messages. The cases cover a first install and its repetition, a schema that is
 * too new, a missing password or database, and the price trigger's event, which a listener counts.
 */
#include "db/Consulta.h"
#include "db/EscuchaEvento.h"
#include "fixtures/BaseMicrosip.h"
#include "maintenance/InstaladorEsquema.h"
#include "maintenance/VerificaVersion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Compared whole with the window's log once the times are stripped, so order and the blank line
// before the end count too. The repeated install is held to the same list: finding its objects
// already there must not change what it logs.
const QStringList kLogCompleto = {
    QStringLiteral("Inicia"),
    QStringLiteral(" - Se crearon las tablas"),
    QStringLiteral(" - Se insertaron los datos"),
    QStringLiteral(" - Se crearon los índices"),
    QStringLiteral(" - Se crearon los procedimientos"),
    QStringLiteral(" - Se dieron permisos"),
    QStringLiteral(" - Se crearon los triggers"),
    QString(),
    QStringLiteral("* Terminado *"),
};

// A bare Microsip company with articles, the company connection open as the tool opens it.
class InstaladorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the file must exist, and the credentials and path be set, before
        // Conectar runs. A failed ASSERT here makes GoogleTest skip the test body, so no test runs
        // without its connection.
        ruta_ = carpeta_.ruta(QStringLiteral("EMPRESA.FDB"));
        CreaEmpresa(ruta_, Empresa::ErpConArticulos);
        conexiones_.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
        conexiones_.DBB = ruta_;
        ASSERT_TRUE(conexiones_.Conectar(conexiones_.LocalDB, true, true));
        ventana_.pass = QStringLiteral("masterkey");
    }

    QString valor(const QString& sql) const { return ValorDe(ruta_, sql); }
    QString version() const
    {
        // PADRE_ID 0 restricts the search to a root entry, so an entry of the same name deeper in
        // the tree is not taken for the schema's version.
        return valor(QStringLiteral("SELECT VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto_DB' AND PADRE_ID = 0"));
    }

    CarpetaPrueba carpeta_;
    QString ruta_;
    MensajesGrabados mensajes_;
    VentanaInstaladorGrabada ventana_;
    // Declaration order is construction order: the connections take the message recorder, the
    // registry takes the connections, and the installer takes them all. Moving a member above one
    // it is built from would hand it an object not yet constructed.
    Conexiones conexiones_{mensajes_, CodigoDePrueba()};
    RegistroDvq registro_{conexiones_};
    VerificadorVersion verificador_{conexiones_, registro_};
    InstaladorEsquema instalador_{conexiones_, registro_, verificador_, ventana_, FormatosRegionales()};
};

// Counts the "Zelvanto" alerts of a database.
class Alertas {
public:
    explicit Alertas(const QString& ruta)
        : escucha_(CodigoDePrueba(), ruta, {QStringLiteral("user_name=SYSDBA")}, {QStringLiteral("Zelvanto")},
                   [this](int, unsigned veces) { cuenta_ += static_cast<int>(veces); })
    {
    }
    // Waits until at least `n` alerts arrived, or the time runs out.
    int espera(int n, std::chrono::milliseconds limite) const
    {
        // Polls every 20 ms against the steady clock, which a change of the system time does not
        // move. The result is the real count: below n if time ran out, above n if one callback
        // brought several.
        const auto fin = std::chrono::steady_clock::now() + limite;
        while (cuenta_ < n && std::chrono::steady_clock::now() < fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return cuenta_;
    }

private:
    // Declared before the listener so that it exists before the first callback and outlives the
    // last one: members are destroyed in reverse order, and the callback writes here through the
    // captured this.
    std::atomic<int> cuenta_{0};
    EscuchaEvento escucha_;
};

}  // namespace

TEST_F(InstaladorTest, PrimeraInstalacionYRepeticion)
{
    instalador_.bIniciaClick();
    EXPECT_TRUE(mensajes_.mostrados.empty());
    EXPECT_EQ(ventana_.sinHora(), kLogCompleto);
    for (const QString& l : ventana_.lineas) {
        EXPECT_TRUE(l.isEmpty() || l.contains(QStringLiteral(": "))) << l.toStdString();
        EXPECT_FALSE(l.contains(ventana_.pass));
    }
    EXPECT_TRUE(ventana_.inicioHabilitado);
    EXPECT_FALSE(ventana_.esperando);
    EXPECT_EQ(version(), QStringLiteral("000005"));
    for (const char* objeto : {"DVQ_REGISTRO", "DVQ_BASCULAS"}) {
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                            .arg(QString::fromUtf8(objeto))),
                  QStringLiteral("1"));
    }
    for (const char* trigger : {"TR_DVQ_REGISTRO", "TR_DVQ_ZELVANTO", "BASCULA_ID"}) {
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'")
                            .arg(QString::fromUtf8(trigger))),
                  QStringLiteral("1"));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'DVQ_REGISTRO_K1'")),
              QStringLiteral("1"));
    // The bare company starts with ATRIBUTOS empty, so these four rows come from the install. The
    // same count after the second run shows that nothing was inserted twice.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ATRIBUTOS")), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CLASIFICADORES_CAT")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CLASIFICADORES_CAT_VALORES")), QStringLiteral("2"));
    // The free-field columns are usable by the tool's own login.
    conexiones_.IniciaTransacciones();
    Consulta lee(conexiones_.LocalDB, conexiones_.TranView, QStringLiteral("Query"));
    Consulta escribe(conexiones_.LocalDB, conexiones_.TranUPD, QStringLiteral("Query2"));
    lee.ponSQL(
        QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE ENVIAR_A_BASCULA IS NULL OR "
                       "PESADO IS NULL OR TECLA_RAPIDA IS NULL OR DIAS_DE_CADUCIDAD IS NULL"));
    lee.ejecuta();
    EXPECT_GE(lee.entero(0), 0);
    lee.cierra();
    // A scale inserted with -1 takes the next number of its sequence; others keep theirs.
    escribe.ponSQL(QStringLiteral("INSERT INTO DVQ_BASCULAS (BASCULA_ID, IP_ADDRESS) VALUES (-1, '127.0.0.1')"));
    escribe.ejecuta();
    escribe.ponSQL(QStringLiteral("INSERT INTO DVQ_BASCULAS (BASCULA_ID, IP_ADDRESS) VALUES (7, '127.0.0.2')"));
    escribe.ejecuta();
    // Other transactions see the two scales only after this commit, and valor() goes by the file's
    // path instead of using these transactions.
    conexiones_.ConfirmaTransaccion();
    // The minimum shows that -1 became 1, and the maximum that 7 was kept. Had the trigger left -1
    // alone, the text would begin with -1.
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(BASCULA_ID) || ',' || MAX(BASCULA_ID) FROM DVQ_BASCULAS")),
              QStringLiteral("1,7"));

    // The log accumulates between clicks, so it is emptied to compare the second run alone. The
    // messages are not cleared: their check below covers both runs.
    ventana_.lineas.clear();
    instalador_.bIniciaClick();
    EXPECT_EQ(ventana_.sinHora(), kLogCompleto);
    EXPECT_TRUE(mensajes_.mostrados.empty());
    EXPECT_EQ(version(), QStringLiteral("000005"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ATRIBUTOS")), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula'")),
              QStringLiteral("1"));
}

TEST_F(InstaladorTest, UnEsquemaMasNuevoSeRechazaAntesDeEjecutarNada)
{
    // Plants the row version() looks for, one version above the 000005 that this installer writes.
    EjecutaScript(ruta_,
                  QStringLiteral("CREATE TABLE DVQ_REGISTRO (REGISTRO_ID INTEGER NOT NULL, NOMBRE VARCHAR(50) "
                                 "NOT NULL, TIPO CHAR(1) NOT NULL, PADRE_ID INTEGER NOT NULL, VALOR VARCHAR(100));\n"
                                 "GRANT ALL ON DVQ_REGISTRO TO USUARIO_MICROSIP;\n"
                                 "INSERT INTO DVQ_REGISTRO VALUES (1, 'Zelvanto_DB', 'V', 0, '000006');"));
    instalador_.bIniciaClick();
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto,
              QStringLiteral("La base de datos no es compatible, es necesario actualizar el sistema de Zelvanto"));
    EXPECT_TRUE(ventana_.lineas.isEmpty());
    // A completed install leaves 4 rows here, so 0 shows the refusal came before the data step.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ATRIBUTOS")), QStringLiteral("0"));
    EXPECT_EQ(version(), QStringLiteral("000006"));
}

TEST_F(InstaladorTest, ContrasenaVaciaYBaseQueNoAbre)
{
    ventana_.pass.clear();
    instalador_.bIniciaClick();
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto, QStringLiteral("Favor de teclear su contraseña."));
    EXPECT_EQ(ventana_.enfoques, 1);
    EXPECT_TRUE(ventana_.lineas.isEmpty());

    ventana_.pass = QStringLiteral("x");
    // Only the path of the already configured connection changes, so this click gets past the
    // password check and fails on opening the database.
    conexiones_.LocalDB.baseDatos = carpeta_.ruta(QStringLiteral("NO.FDB"));
    instalador_.bIniciaClick();
    ASSERT_EQ(mensajes_.mostrados.size(), 2U);
    EXPECT_TRUE(mensajes_.mostrados[1].texto.startsWith(
        QStringLiteral("No fue posible encontrar la base de datos: \r\r") + carpeta_.ruta(QStringLiteral("NO.FDB"))));
    EXPECT_EQ(mensajes_.mostrados[1].titulo, QStringLiteral("Error de datos"));
    EXPECT_TRUE(ventana_.lineas.isEmpty());
}

TEST_F(InstaladorTest, ElTriggerAvisaSoloConUnaListaDePreciosPositiva)
{
    instalador_.bIniciaClick();
    ASSERT_EQ(version(), QStringLiteral("000005"));
    // Adding 1 makes each run a real change of price, so the script can be repeated.
    const QString cambiaPrecio = QStringLiteral(
        "UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + 1 WHERE ARTICULO_ID = 101 AND PRECIO_EMPRESA_ID = 43;");

    Alertas alertas(ruta_);
    EjecutaScript(ruta_, cambiaPrecio);  // no "Lista Precio" yet
    EXPECT_TRUE(registro_.GuardaValorDvqRegistro(QStringLiteral("0"), QStringLiteral("Lista Precio"),
                                                 QStringLiteral("Config"), QStringLiteral("Zelvanto")));
    EjecutaScript(ruta_, cambiaPrecio);
    // Waits out the whole 1.5 seconds when nothing arrives, and covers both updates above: the one
    // with no list and the one with list 0.
    EXPECT_EQ(alertas.espera(1, std::chrono::milliseconds(1500)), 0);

    EXPECT_TRUE(registro_.GuardaValorDvqRegistro(QStringLiteral("3"), QStringLiteral("Lista Precio"),
                                                 QStringLiteral("Config"), QStringLiteral("Zelvanto")));
    EjecutaScript(ruta_, cambiaPrecio);
    EXPECT_EQ(alertas.espera(1, std::chrono::seconds(10)), 1);
    // Two posts committed together arrive as one alert.
    EjecutaScript(ruta_, cambiaPrecio + QStringLiteral("\nINSERT INTO PRECIOS_ARTICULOS VALUES (-1, 112, 42, 5);"));
    // The callback adds the number of posts it is given, so the total jumps from 1 to 3. Waiting
    // for 2 but expecting 3 checks that both came together: delivered apart, the wait could end at
    // 2.
    EXPECT_EQ(alertas.espera(2, std::chrono::seconds(10)), 3);
    EXPECT_TRUE(mensajes_.mostrados.empty());
}
