// The listener beside the access dialog, against real servers: a refused access closes the company
// on purpose, which is no lost channel, starts no cycle and is not undone behind the user's back;
// with the server down, one press of "Aceptar" is one box, whatever the listener's retries meanwhile.

#include "app/Orquestador.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "sesion/Acceso.h"
#include "support/BasculaContada.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Espera.h"
#include "support/Grabadores.h"
#include "support/ServidorPropio.h"
#include "support/ServidorPrueba.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class EscuchaYAccesoTest : public ::testing::Test, protected ConAplicacion<QCoreApplication> {
protected:
    // The demo company served by `servidor`, loaded as the desktop loads it, listening.
    void arranca(const ServidorPrueba& servidor)
    {
        o_ = OpcionesEn(carpeta_.ruta(), {});
        o_.basculas = {QStringLiteral("127.0.0.1:4001")};
        o_.servidor = servidor.host;
        o_.usuarioBase = QStringLiteral("SYSDBA");
        o_.passwordBase = servidor.password;
        empresa_ = servidor.ruta(PreparaDemo(o_));
        password_ = servidor.password;
        en_ = std::make_unique<EnCarpeta>(o_.trabajo);
        using std::chrono::milliseconds;
        // Heartbeats and retries many times within a test's wait.
        const TiemposEscucha tiempos{milliseconds(200), milliseconds(3000), milliseconds(100), milliseconds(400)};
        equipo_ = std::make_unique<AjustesEquipo>(EquipoDePrueba(o_.raiz, o_.comun, o_.clave));
        orquestador_ = std::make_unique<Orquestador>(
            Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString(), tiempos});
        QObject::connect(&orquestador_->escucha(), &EscuchaPrecios::estadoCambiado,
                         [this](bool escucha, const QString&) { oyendo_ = escucha; });
        QObject::connect(orquestador_.get(), &Orquestador::cicloTerminado, [this](FinCiclo) { ++ciclos_; });
        ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista) << textos().toStdString();
        orquestador_->activaEscucha();
        ASSERT_TRUE(HastaQue([this] { return oyendo_; }, 30000)) << textos().toStdString();
    }

    Conexiones& conexiones() { return orquestador_->sesion().conexiones; }
    // What the access dialog does on "Aceptar" with this password.
    bool aceptar(const QString& password)
    {
        Acceso acceso(conexiones(), conexiones().LocalDB);
        acceso.vPass = password;
        return acceso.admite();
    }
    static void espera(int ms)
    {
        HastaQue([] { return false; }, ms);
    }
    QString textos() const
    {
        QStringList r;
        for (const MensajeMostrado& m : mensajes_.mostrados) {
            r.append(m.titulo + QStringLiteral(": ") + m.texto);
        }
        return r.join(u'|');
    }
    int lineasDelLog(const QString& contiene) const
    {
        QFile f(bitacora_.archivoLog());
        if (!f.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return static_cast<int>(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")).filter(contiene).size());
    }

    CarpetaPrueba carpeta_;
    OpcionesDemo o_;
    QString empresa_;
    QString password_;
    std::unique_ptr<EnCarpeta> en_;
    MensajesGrabados mensajes_;
    LogPantallaGrabado log_;
    VentanaPrincipalGrabada ventana_;
    Bitacora bitacora_{RutasDravonquil(carpeta_.ruta(QStringLiteral("raiz"))), FormatosRegionales(), CodigoDePrueba()};
    BasculaContada bascula_;
    std::unique_ptr<AjustesEquipo> equipo_;
    std::unique_ptr<Orquestador> orquestador_;
    bool oyendo_ = false;
    int ciclos_ = 0;
};

}  // namespace

TEST_F(EscuchaYAccesoTest, UnAccesoRechazadoNoEsUnaEscuchaPerdidaNiDaUnCiclo)
{
    const ServidorPrueba servidor = ServidorPrueba::delEntorno();
    ASSERT_FALSE(servidor.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
    ASSERT_NO_FATAL_FAILURE(arranca(servidor));

    EXPECT_FALSE(aceptar(QStringLiteral("no-es-esta")));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textos().toStdString();
    EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Error de datos"));
    // Many heartbeats and retries later: the company is still closed, as the refused access left it,
    // nothing was lost and no cycle ran.
    espera(3000);
    EXPECT_FALSE(conexiones().LocalDB.abierta());
    EXPECT_EQ(ciclos_, 0);
    EXPECT_EQ(bascula_.llamadas, 0);
    EXPECT_EQ(lineasDelLog(QStringLiteral("Escucha de cambios de precio")), 0);
    EXPECT_EQ(mensajes_.mostrados.size(), 1U) << textos().toStdString();

    // The right login opens it again, and prices are still heard.
    EXPECT_TRUE(aceptar(password_));
    EjecutaScript(empresa_,
                  QStringLiteral("UPDATE PRECIOS_ARTICULOS SET PRECIO = PRECIO + 1 WHERE ARTICULO_ID = 101 AND "
                                 "PRECIO_EMPRESA_ID = 42;"),
                  password_);
    EXPECT_TRUE(HastaQue([this] { return ciclos_ == 1; }, 30000)) << textos().toStdString();
}

TEST_F(EscuchaYAccesoTest, ConElServidorCaidoUnaPulsacionEsUnaCaja)
{
    ServidorPropio propio(carpeta_.ruta(QStringLiteral("fbserver")));
    ASSERT_TRUE(propio.arrancado());
    ASSERT_NO_FATAL_FAILURE(arranca(propio.servidor()));

    ASSERT_TRUE(propio.para());
    ASSERT_TRUE(HastaQue([this] { return !oyendo_; }, 30000));
    EXPECT_FALSE(aceptar(password_));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textos().toStdString();
    EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Error de datos"));
    // The listener keeps trying, in the log and the status line, without a box each time.
    espera(3000);
    EXPECT_EQ(mensajes_.mostrados.size(), 1U) << textos().toStdString();
    EXPECT_EQ(lineasDelLog(QStringLiteral("Escucha de cambios de precio perdida: ")), 1);

    // The server back, the refused access left the company closed; the login that opens it lets the
    // listener hear again, and the one cycle for what it could not hear follows.
    ASSERT_TRUE(propio.arranca());
    espera(1000);
    EXPECT_FALSE(conexiones().LocalDB.abierta());
    EXPECT_EQ(ciclos_, 0);
    EXPECT_TRUE(aceptar(password_)) << textos().toStdString();
    EXPECT_TRUE(HastaQue([this] { return oyendo_ && ciclos_ == 1; }, 60000)) << textos().toStdString();
    EXPECT_EQ(mensajes_.mostrados.size(), 1U) << textos().toStdString();
}
