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
    unsigned char* bloque = nullptr;
    unsigned char* resultado = nullptr;
    unsigned largo = 0;
    IEvents* registro = nullptr;

    std::mutex mutex;
    std::condition_variable despierta;
    bool entregado = false;
    bool terminar = false;
    bool primera = true;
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

    void eventCallbackFunction(unsigned int longitud, const ISC_UCHAR* eventos) override
    {
        // Length 0 comes when a registration is cancelled: nothing was posted.
        if (longitud == 0 || eventos == nullptr) {
            return;
        }
        const std::lock_guard<std::mutex> candado(mutex);
        std::memcpy(resultado, eventos, std::min(longitud, largo));
        entregado = true;
        despierta.notify_one();
    }

    void registra()
    {
        IEvents* nuevo = fb::llama(
            [&](ThrowStatusWrapper* st) { return conexion.attachment()->queEvents(st, this, largo, bloque); });
        if (registro != nullptr) {
            registro->release();
        }
        registro = nuevo;
    }

    void trabaja()
    {
        std::unique_lock<std::mutex> candado(mutex);
        for (;;) {
            despierta.wait(candado, [&] { return entregado || terminar; });
            if (terminar) {
                return;
            }
            entregado = false;
            ISC_ULONG cuentas[20] = {};
            // Also copies the delivered counts into the block for the next registration.
            isc_event_counts(cuentas, static_cast<short>(largo), bloque, resultado);
            const bool baseline = std::exchange(primera, false);
            candado.unlock();
            if (!baseline && cuentas[0] > 0 && aviso) {
                aviso(cuentas[0]);
            }
            candado.lock();
            if (terminar) {
                return;
            }
            try {
                registra();
            } catch (const std::exception&) {
                return;  // the link is gone; vivo() tells the owner
            }
        }
    }
};

EscuchaEvento::EscuchaEvento(const QString& baseDatos, const QStringList& parametros, const QString& evento,
                             Aviso aviso)
    : estado_(std::make_unique<Estado>())
{
    Estado& e = *estado_;
    e.aviso = std::move(aviso);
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
    if (IEvents* r = std::exchange(e.registro, nullptr)) {
        try {
            // A successful cancel ends the interface, as commit and detach do.
            fb::llama([&](ThrowStatusWrapper* st) { r->cancel(st); });
        } catch (const std::exception&) {
            r->release();  // cancelling on a dead link
        }
    }
    e.conexion.cierra();
}

bool EscuchaEvento::vivo()
{
    const std::lock_guard<std::mutex> candado(estado_->mutex);
    if (!estado_->conexion.abierta()) {
        return false;
    }
    try {
        fb::llama([&](ThrowStatusWrapper* st) { estado_->conexion.attachment()->ping(st); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zelvanto
