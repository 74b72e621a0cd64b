// The price-change listener on its own: the baseline delivery skipped, one alert per commit, an
// owner's handler that throws, cancellation on destruction, and an attachment taken away.

#include "db/Conexion.h"
#include "db/EscuchaEvento.h"
#include "db/FbError.h"
#include "fixtures/BaseMicrosip.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;
using namespace std::chrono_literals;

namespace {

const QStringList kSysdba = {QStringLiteral("user_name=SYSDBA")};
const QStringList kPrecio = {QStringLiteral("precio")};

// Gives each test a new database, a way to post events from a separate connection, and a list of
// the counts its handler received. The handler and the test may run on different threads, so
// avisos_ is touched only under mutex_.
class EscuchaEventoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Conexion crea(QStringLiteral("crea"), CodigoDePrueba());
        crea.baseDatos = ruta_;
        crea.parametros = kSysdba;
        crea.creaBaseDatos();
    }

    // Posts the event `veces` times in one transaction, committed.
    void publica(int veces) const
    {
        // The block has semicolons inside, so the script changes its terminator to ^ around it and
        // puts it back afterwards. Events posted in a transaction are delivered only when it
        // commits.
        QString bloque = QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN ");
        for (int i = 0; i < veces; ++i) {
            bloque += QStringLiteral("POST_EVENT 'precio'; ");
        }
        EjecutaScript(ruta_, bloque + QStringLiteral("END^\nSET TERM ; ^\n"));
    }

    // Builds the handler that stores the count of each alert. It holds a pointer to the fixture,
    // so a listener using it must be gone before the fixture is; the tests keep theirs as locals.
    EscuchaEvento::Aviso anota()
    {
        return [this](int evento, unsigned veces) {
            // The index is the event's position in the list given to the listener, and kPrecio has
            // just one name.
            EXPECT_EQ(evento, 0);
            const std::lock_guard<std::mutex> candado(mutex_);
            avisos_.push_back(veces);
        };
    }

    // Waits, bounded, until `n` alerts came; returns them.
    std::vector<unsigned> avisos(size_t n)
    {
        // Up to 250 waits of 20 ms, about five seconds. The lock is released before each sleep, or
        // the handler could not add its alert.
        for (int i = 0; i < 250; ++i) {
            {
                const std::lock_guard<std::mutex> candado(mutex_);
                if (avisos_.size() >= n) {
                    return avisos_;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        // On timeout it returns what there is, so the caller's comparison fails and shows it
        // instead of hanging.
        return avisosAhora();
    }
    std::vector<unsigned> avisosAhora()
    {
        const std::lock_guard<std::mutex> candado(mutex_);
        return avisos_;
    }

    CarpetaPrueba carpeta_;
    // Needs carpeta_ to be built already, so it must stay declared after it.
    const QString ruta_ = carpeta_.ruta(QStringLiteral("eventos.fdb"));
    std::mutex mutex_;
    std::vector<unsigned> avisos_;
};

}  // namespace

TEST_F(EscuchaEventoTest, UnAvisoPorConfirmacionSinElInicial)
{
    const EscuchaEvento escucha(CodigoDePrueba(), ruta_, kSysdba, kPrecio, anota());
    publica(2);  // two posts in one commit: one alert that counts both
    EXPECT_EQ(avisos(1), std::vector<unsigned>{2});
    // Posted only after the first alert has arrived; otherwise the two commits could come as one
    // delivery with the counts added up.
    publica(1);
    EXPECT_EQ(avisos(2), (std::vector<unsigned>{2, 1}));
    // The delivery every registration starts with never counts as an alert.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(avisosAhora().size(), 2U);
}

TEST_F(EscuchaEventoTest, UnManejadorQueFallaNoDetieneLaEscucha)
{
    // Declared before the listener, whose handler refers to it, so that it outlives the listener.
    std::atomic<int> llamadas{0};
    EscuchaEvento escucha(CodigoDePrueba(), ruta_, kSysdba, kPrecio, [&](int, unsigned) {
        ++llamadas;
        throw std::runtime_error("the owner's handler failed");
    });
    publica(1);
    for (int i = 0; i < 250 && llamadas < 1; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // The second post waits for the first call, so a second call proves that the listener went on
    // after the exception.
    publica(1);
    for (int i = 0; i < 250 && llamadas < 2; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(llamadas, 2);
    EXPECT_TRUE(escucha.escuchando());
    EXPECT_TRUE(escucha.vivo());
}

TEST_F(EscuchaEventoTest, DestruirloCancelaLaEspera)
{
    {
        const EscuchaEvento escucha(CodigoDePrueba(), ruta_, kSysdba, kPrecio, anota());
        publica(1);
        // Makes sure the listener was really working before it is destroyed; without this, the
        // silence afterwards would prove nothing.
        EXPECT_EQ(avisos(1).size(), 1U);
    }
    // Nothing calls back into a listener that is gone.
    publica(3);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(avisosAhora().size(), 1U);
}

TEST_F(EscuchaEventoTest, SinSuConexionLoSabeYLoDiceUnaVez)
{
    std::atomic<int> perdidas{0};
    QString motivo;
    // The last argument is a second handler, called with the reason when the listener loses its
    // connection.
    EscuchaEvento escucha(CodigoDePrueba(), ruta_, kSysdba, kPrecio, anota(), [&](const QString& m) {
        motivo = m;
        ++perdidas;
    });
    ASSERT_TRUE(escucha.vivo());
    // Another attachment takes the listener's away, as an administrator or a shutdown would.
    EjecutaScript(ruta_, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION;"));
    // Asked before waiting for the loss handler: vivo has to find out by itself that the
    // attachment has gone. escuchando is checked only once the handler has been called.
    EXPECT_FALSE(escucha.vivo());
    for (int i = 0; i < 250 && perdidas < 1; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(perdidas, 1);
    EXPECT_FALSE(escucha.escuchando());
    EXPECT_FALSE(escucha.motivo().isEmpty());
    EXPECT_FALSE(escucha.vivo());
    // Leaves time for a second notice, which must not come.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(perdidas, 1);
}

TEST_F(EscuchaEventoTest, VariosEventosCadaUnoConSuCuenta)
{
    std::mutex mutex;
    std::vector<std::pair<int, unsigned>> recibidos;
    // Positions in this list are the indexes the handler gets: latido is 0 and precio is 1.
    const EscuchaEvento escucha(CodigoDePrueba(), ruta_, kSysdba, {QStringLiteral("latido"), QStringLiteral("precio")},
                                [&](int evento, unsigned veces) {
                                    const std::lock_guard<std::mutex> candado(mutex);
                                    recibidos.emplace_back(evento, veces);
                                });
    // One commit with two posts of precio, one of latido, and one of otro, which the listener did
    // not ask for and must not count.
    EjecutaScript(ruta_, QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN POST_EVENT 'precio'; POST_EVENT 'otro'; "
                                        "POST_EVENT 'latido'; POST_EVENT 'precio'; END^\nSET TERM ; ^\n"));
    publica(1);
    // Adds up the counts rather than the alerts, since the two commits may arrive together or
    // apart. The total expected is 3 + 1 = 4.
    const auto cuantos = [&] {
        const std::lock_guard<std::mutex> candado(mutex);
        unsigned n = 0;
        for (const auto& r : recibidos) {
            n += r.second;
        }
        return n;
    };
    for (int i = 0; i < 250 && cuantos() < 4; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // Time for anything beyond the four to arrive and spoil the totals below.
    std::this_thread::sleep_for(200ms);
    // cuantos takes this same mutex, so it must not be called from here on. Declared after the
    // listener, the lock is released before the listener is destroyed.
    const std::lock_guard<std::mutex> candado(mutex);
    unsigned latidos = 0;
    unsigned precios = 0;
    for (const auto& [evento, veces] : recibidos) {
        ASSERT_TRUE(evento == 0 || evento == 1) << evento;
        (evento == 0 ? latidos : precios) += veces;
    }
    EXPECT_EQ(latidos, 1U);
    EXPECT_EQ(precios, 3U);
}

TEST_F(EscuchaEventoTest, ListaDeEventosNoValida)
{
    // No events, an empty name, a name of 256 letters and a list of 16 names: the constructor
    // refuses each.
    const QStringList casos[] = {{}, {QString()}, {QString(256, u'x')}, QStringList(16, QStringLiteral("e"))};
    for (const QStringList& eventos : casos) {
        EXPECT_THROW(EscuchaEvento(CodigoDePrueba(), ruta_, kSysdba, eventos, anota()), Error) << eventos.size();
    }
}
