#include "db/EscuchaEvento.h"
#include "platform/Errores.h"

#include "db/ClienteFirebird.h"
#include "db/Conexion.h"
#include "db/Fb.h"
#include "db/Transaccion.h"
#include "platform/CodigoAnsi.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelvanto {

using namespace Firebird;

namespace {

// What the client library's own event block builder takes at most.
constexpr int kMaximoEventos = 15;
constexpr unsigned char kVersionBloque = 1;  // EPB_version1
constexpr std::chrono::seconds kEsperaPrimeraEntrega{10};

// The event parameter block: a version byte, then each name by its length, with a count of zero.
std::vector<unsigned char> bloqueDe(const QStringList& eventos, const CodigoAnsi& codigo)
{
    if (eventos.isEmpty() || eventos.size() > kMaximoEventos) {
        throw Error(QStringLiteral("Se espera de 1 a 15 eventos"));
    }
    std::vector<unsigned char> bloque{kVersionBloque};
    for (const QString& evento : eventos) {
        const QByteArray nombre = codigo.codifica(evento);
        if (nombre.isEmpty() || nombre.size() > 255) {
            throw Error(QStringLiteral("Nombre de evento no válido: ") + evento);
        }
        bloque.push_back(static_cast<unsigned char>(nombre.size()));
        bloque.insert(bloque.end(), nombre.begin(), nombre.end());
        bloque.insert(bloque.end(), 4, 0);
    }
    return bloque;
}

}  // namespace

struct EscuchaEvento::Estado : public IEventCallbackImpl<EscuchaEvento::Estado, ThrowStatusWrapper> {
    Conexion conexion;
    Aviso aviso;
    Perdido perdido;
    // The event block the server compares counts against, and the counts it last delivered.
    std::vector<unsigned char> bloque;
    std::vector<unsigned char> resultado;
    int cuantos = 0;
    fb::Abierto<IEvents, fb::CancelaEventos> registro;

    std::mutex mutex;
    std::condition_variable despierta;
    // Told once the first delivery has given the server's counts, and a registration waits for
    // what comes after them.
    std::condition_variable armado;
    bool listo = false;
    // Set by the worker while it releases a spent registration.
    std::atomic<bool> soltando{false};
    bool entregado = false;
    bool terminar = false;
    bool primera = true;
    // Set once it no longer listens; the worker then tells the owner and ends.
    QString motivoPerdida;
    std::thread hilo;

    explicit Estado(const CodigoAnsi& codigo) : conexion(QStringLiteral("eventos"), codigo) {}
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;
    ~Estado() override = default;

    // Owned by EscuchaEvento, never by the client library.
    void addRef() override {}
    int release() override { return 1; }

    // The client library's thread: nothing may escape from here.
    void eventCallbackFunction(unsigned int longitud, const ISC_UCHAR* eventos) noexcept override
    {
        // Length 0 comes when a registration is released or cancelled, and once when a remote
        // server dies. The release of a spent registration calls back at once, on the worker.
        if ((longitud == 0 || eventos == nullptr) && soltando.load()) {
            return;
        }
        try {
            const std::lock_guard<std::mutex> candado(mutex);
            if (longitud == 0 || eventos == nullptr) {
                if (!terminar && motivoPerdida.isEmpty()) {
                    motivoPerdida = QStringLiteral("el servidor cerró el canal de eventos");
                }
            } else {
                std::memcpy(resultado.data(), eventos, std::min<size_t>(longitud, resultado.size()));
                entregado = true;
            }
            despierta.notify_one();
        } catch (...) {
            // a failing lock leaves this delivery out; ping and re-registration still tell
        }
    }

    // Never under the mutex: the client library may call back on this very thread.
    void registra()
    {
        if (registro) {
            // Delivered already, the registration has nothing left to cancel.
            soltando = true;
            registro.abandona();
            soltando = false;
        }
        registro.pon(fb::llama(conexion.codigo(), [&](ThrowStatusWrapper* st) {
            return conexion.attachment()->queEvents(st, this, static_cast<unsigned>(bloque.size()), bloque.data());
        }));
    }

    void trabaja() noexcept
    {
        std::unique_lock<std::mutex> candado(mutex);
        for (;;) {
            despierta.wait(candado, [&] { return entregado || terminar || !motivoPerdida.isEmpty(); });
            if (terminar) {
                return;
            }
            if (!motivoPerdida.isEmpty()) {
                avisaPerdida(candado);
                return;
            }
            entregado = false;
            ISC_ULONG cuentas[kMaximoEventos] = {};
            // Also copies the delivered counts into the block for the next registration.
            fb::ClienteFirebird::delProceso().cuentaEventos()(cuentas, static_cast<short>(bloque.size()), bloque.data(),
                                                              resultado.data());
            const bool baseline = std::exchange(primera, false);
            candado.unlock();
            for (int i = 0; i < cuantos && !baseline && aviso; ++i) {
                if (cuentas[i] == 0) {
                    continue;
                }
                try {
                    aviso(i, cuentas[i]);
                } catch (...) {
                    // the owner's handler failed on this alert; the next ones still come
                }
            }
            QString fallo;
            try {
                registra();
            } catch (const std::exception& e) {
                fallo = QStringLiteral("no se pudo volver a esperar el evento: ") + QString::fromUtf8(e.what());
            }
            candado.lock();
            if (terminar) {
                return;
            }
            if (fallo.isEmpty() && !listo) {
                listo = true;
                armado.notify_all();
            }
            if (!fallo.isEmpty()) {
                if (motivoPerdida.isEmpty()) {
                    motivoPerdida = fallo;
                }
                avisaPerdida(candado);
                return;
            }
        }
    }

    // Ends the worker, then the registration and the attachment. Never throws.
    void detiene() noexcept
    {
        {
            const std::lock_guard<std::mutex> candado(mutex);
            terminar = true;
            despierta.notify_one();
        }
        if (hilo.joinable()) {
            hilo.join();
        }
        registro.cierra();
        conexion.cierra();
    }

    void avisaPerdida(std::unique_lock<std::mutex>& candado) noexcept
    {
        armado.notify_all();
        const QString motivo = motivoPerdida;
        candado.unlock();
        if (perdido) {
            try {
                perdido(motivo);
            } catch (...) {
                // the loss is still known through escuchando()
            }
        }
        candado.lock();
    }
};

void PublicaEvento(Conexion& conexion, const QString& evento)
{
    QByteArray nombre = conexion.codigo().codifica(evento);
    nombre.replace('\'', "''");
    const QByteArray sql = "EXECUTE BLOCK AS BEGIN POST_EVENT '" + nombre + "'; END";
    Transaccion t(conexion, QStringLiteral("evento"), AccesoTransaccion::Escritura);
    t.inicia();
    fb::llama(conexion.codigo(), [&](ThrowStatusWrapper* st) {
        conexion.attachment()->execute(st, t.handle(), 0, sql.constData(), static_cast<unsigned>(conexion.dialecto),
                                       nullptr, nullptr, nullptr, nullptr);
    });
    t.confirma();
}

EscuchaEvento::EscuchaEvento(const CodigoAnsi& codigo, const QString& baseDatos, const QStringList& parametros,
                             const QStringList& eventos, Aviso aviso, Perdido perdido)
    : estado_(std::make_unique<Estado>(codigo))
{
    Estado& e = *estado_;
    e.aviso = std::move(aviso);
    e.perdido = std::move(perdido);
    e.bloque = bloqueDe(eventos, codigo);
    e.resultado = e.bloque;
    e.cuantos = static_cast<int>(eventos.size());
    e.conexion.baseDatos = baseDatos;
    e.conexion.parametros = parametros;
    e.conexion.abre();
    e.registra();
    e.hilo = std::thread([&e] { e.trabaja(); });
    // A post committed before the server's first answer would be counted in it, and that answer
    // is no alert: it listens once the answer is in.
    QString fallo;
    {
        std::unique_lock<std::mutex> candado(e.mutex);
        if (!e.armado.wait_for(candado, kEsperaPrimeraEntrega, [&] { return e.listo || !e.motivoPerdida.isEmpty(); })) {
            fallo = QStringLiteral("el servidor no respondió al registro del evento");
        } else if (!e.listo) {
            fallo = e.motivoPerdida;
        }
    }
    if (!fallo.isEmpty()) {
        e.detiene();
        throw Error(fallo, baseDatos);
    }
}

EscuchaEvento::~EscuchaEvento()
{
    estado_->detiene();
}

bool EscuchaEvento::escuchando() const
{
    const std::lock_guard<std::mutex> candado(estado_->mutex);
    return estado_->motivoPerdida.isEmpty();
}

QString EscuchaEvento::motivo() const
{
    const std::lock_guard<std::mutex> candado(estado_->mutex);
    return estado_->motivoPerdida;
}

bool EscuchaEvento::vivo()
{
    Estado& e = *estado_;
    {
        const std::lock_guard<std::mutex> candado(e.mutex);
        if (!e.conexion.abierta() || !e.motivoPerdida.isEmpty()) {
            return false;
        }
    }
    // Not under the mutex: the client library may deliver on this thread while it waits.
    try {
        fb::llama(e.conexion.codigo(), [&](ThrowStatusWrapper* st) { e.conexion.attachment()->ping(st); });
        return true;
    } catch (const std::exception& error) {
        const std::lock_guard<std::mutex> candado(e.mutex);
        // Said once, by the worker, like any other loss.
        if (e.motivoPerdida.isEmpty()) {
            e.motivoPerdida = QStringLiteral("la conexión de eventos no responde: ") + QString::fromUtf8(error.what());
        }
        e.despierta.notify_one();
        return false;
    }
}

}  // namespace zelvanto
