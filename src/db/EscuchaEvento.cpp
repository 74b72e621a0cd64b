#include "db/EscuchaEvento.h"

#include "db/Conexion.h"
#include "db/Fb.h"
#include "platform/CodigoAnsi.h"

#include <ibase.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvanto {

using namespace Firebird;

struct EscuchaEvento::Estado : public IEventCallbackImpl<EscuchaEvento::Estado, ThrowStatusWrapper> {
    Conexion conexion{QStringLiteral("eventos")};
    Aviso aviso;
    Perdido perdido;
    unsigned char* bloque = nullptr;
    unsigned char* resultado = nullptr;
    unsigned largo = 0;
    fb::Abierto<IEvents, fb::CancelaEventos> registro;

    std::mutex mutex;
    std::condition_variable despierta;
    bool entregado = false;
    bool terminar = false;
    bool primera = true;
    // Set once it no longer listens; the worker then tells the owner and ends.
    QString motivoPerdida;
    std::thread hilo;

    Estado() = default;
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;
    ~Estado() override
    {
        if (bloque != nullptr) {
            isc_free(reinterpret_cast<ISC_SCHAR*>(bloque));
        }
        if (resultado != nullptr) {
            isc_free(reinterpret_cast<ISC_SCHAR*>(resultado));
        }
    }

    // Owned by EscuchaEvento, never by the client library.
    void addRef() override {}
    int release() override { return 1; }

    // The client library's thread: nothing may escape from here.
    void eventCallbackFunction(unsigned int longitud, const ISC_UCHAR* eventos) noexcept override
    {
        try {
            const std::lock_guard<std::mutex> candado(mutex);
            // Length 0 comes when the registration is cancelled, and once when a remote server dies.
            if (longitud == 0 || eventos == nullptr) {
                if (!terminar && motivoPerdida.isEmpty()) {
                    motivoPerdida = QStringLiteral("el servidor cerró el canal de eventos");
                }
            } else {
                std::memcpy(resultado, eventos, std::min(longitud, largo));
                entregado = true;
            }
            despierta.notify_one();
        } catch (...) {
            // a failing lock leaves this delivery out; ping and re-registration still tell
        }
    }

    void registra()
    {
        IEvents* nuevo = fb::llama(
            [&](ThrowStatusWrapper* st) { return conexion.attachment()->queEvents(st, this, largo, bloque); });
        // The registration delivered already has nothing left to cancel.
        registro.abandona();
        registro.pon(nuevo);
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
            ISC_ULONG cuentas[20] = {};
            // Also copies the delivered counts into the block for the next registration.
            isc_event_counts(cuentas, static_cast<short>(largo), bloque, resultado);
            const bool baseline = std::exchange(primera, false);
            candado.unlock();
            if (!baseline && cuentas[0] > 0 && aviso) {
                try {
                    aviso(cuentas[0]);
                } catch (...) {
                    // the owner's handler failed on this alert; the next ones still come
                }
            }
            candado.lock();
            if (terminar) {
                return;
            }
            try {
                registra();
            } catch (const std::exception& e) {
                motivoPerdida = QStringLiteral("no se pudo volver a esperar el evento: ") + QString::fromUtf8(e.what());
                avisaPerdida(candado);
                return;
            }
        }
    }

    void avisaPerdida(std::unique_lock<std::mutex>& candado) noexcept
    {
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

EscuchaEvento::EscuchaEvento(const QString& baseDatos, const QStringList& parametros, const QString& evento,
                             Aviso aviso, Perdido perdido)
    : estado_(std::make_unique<Estado>())
{
    Estado& e = *estado_;
    e.aviso = std::move(aviso);
    e.perdido = std::move(perdido);
    e.conexion.baseDatos = baseDatos;
    e.conexion.parametros = parametros;
    e.conexion.abre();
    const QByteArray nombre = CodigoAnsi::delSistema().codifica(evento);
    e.largo = static_cast<unsigned>(isc_event_block(&e.bloque, &e.resultado, 1, nombre.constData()));
    const std::lock_guard<std::mutex> candado(e.mutex);
    e.registra();
    e.hilo = std::thread([&e] { e.trabaja(); });
}

EscuchaEvento::~EscuchaEvento()
{
    Estado& e = *estado_;
    {
        const std::lock_guard<std::mutex> candado(e.mutex);
        e.terminar = true;
        e.despierta.notify_one();
    }
    if (e.hilo.joinable()) {
        e.hilo.join();
    }
    e.registro.cierra();
    e.conexion.cierra();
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
    const std::lock_guard<std::mutex> candado(estado_->mutex);
    if (!estado_->conexion.abierta() || !estado_->motivoPerdida.isEmpty()) {
        return false;
    }
    try {
        fb::llama([&](ThrowStatusWrapper* st) { estado_->conexion.attachment()->ping(st); });
        return true;
    } catch (const std::exception& e) {
        // Said once, by the worker, like any other loss.
        estado_->motivoPerdida = QStringLiteral("la conexión de eventos no responde: ") + QString::fromUtf8(e.what());
        estado_->despierta.notify_one();
        return false;
    }
}

}  // namespace zelvanto
