#include "platform/SenalesTerminacion.h"

#include "platform/Errores.h"
#include "platform/windows/ErrorWindows.h"

#include <QWinEventNotifier>

#include <thread>

#include <windows.h>

namespace zelvanto {

namespace {

// The console's handler and the service's run on threads of the system's and carry no context:
// the one request of the process is an event they set, and the one answer the event that says the
// program ended.
HANDLE gPedido = nullptr;
HANDLE gTerminado = nullptr;
// Set when the thread that speaks to the service control manager has nothing more to say.
HANDLE gSinServicio = nullptr;
SERVICE_STATUS_HANDLE gEstadoServicio = nullptr;

// How long the system is held on a console closed, a session ending or a service stopped, for the
// running cycle.
constexpr DWORD kEsperaAlCerrar = 20000;

BOOL WINAPI AlControlDeConsola(DWORD tipo)
{
    switch (tipo) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            ::SetEvent(gPedido);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Returning ends the process: it waits for the program's own end first.
            ::SetEvent(gPedido);
            ::WaitForSingleObject(gTerminado, kEsperaAlCerrar);
            return TRUE;
        default:
            return FALSE;
    }
}

void InformaServicio(DWORD estado, DWORD espera = 0)
{
    SERVICE_STATUS s{};
    s.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    s.dwCurrentState = estado;
    s.dwControlsAccepted = estado == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    s.dwWin32ExitCode = NO_ERROR;
    s.dwWaitHint = espera;
    ::SetServiceStatus(gEstadoServicio, &s);
}

DWORD WINAPI AlControlDeServicio(DWORD control, DWORD /*tipo*/, void* /*datos*/, void* /*contexto*/)
{
    switch (control) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            InformaServicio(SERVICE_STOP_PENDING, kEsperaAlCerrar);
            ::SetEvent(gPedido);
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

// The service's life as the control manager sees it: running until the program has ended.
void WINAPI MainDelServicio(DWORD /*argc*/, wchar_t** /*argv*/)
{
    gEstadoServicio = ::RegisterServiceCtrlHandlerExW(L"", AlControlDeServicio, nullptr);
    if (gEstadoServicio == nullptr) {
        return;
    }
    InformaServicio(SERVICE_RUNNING);
    ::WaitForSingleObject(gTerminado, INFINITE);
    InformaServicio(SERVICE_STOPPED);
}

// When the control manager started this process, it is a service of its own (SERVICE_WIN32_OWN_
// PROCESS: the name is not needed); otherwise the call fails at once and nothing more happens.
void AtiendeAlControlDeServicios()
{
    SERVICE_TABLE_ENTRYW tabla[] = {{const_cast<wchar_t*>(L""), MainDelServicio}, {nullptr, nullptr}};
    ::StartServiceCtrlDispatcherW(tabla);
    ::SetEvent(gSinServicio);
}

}  // namespace

struct SenalesTerminacion::Espera {
    std::unique_ptr<QWinEventNotifier> aviso;
};

SenalesTerminacion::SenalesTerminacion() : espera_(std::make_unique<Espera>())
{
    if (gPedido == nullptr) {
        gPedido = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        gTerminado = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        gSinServicio = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (gPedido == nullptr || gTerminado == nullptr || gSinServicio == nullptr ||
            ::SetConsoleCtrlHandler(AlControlDeConsola, TRUE) == 0) {
            throw Error(QStringLiteral("No se pudo esperar el aviso de terminar: ") + TextoDeWindows(::GetLastError()));
        }
        // The dispatcher holds its thread for the service's life; it is not the program's main
        // thread, which runs the event loop.
        std::thread(AtiendeAlControlDeServicios).detach();
    }
    ::ResetEvent(gTerminado);
}

SenalesTerminacion::~SenalesTerminacion()
{
    ::SetEvent(gTerminado);
    // A service says it stopped before the process ends.
    ::WaitForSingleObject(gSinServicio, 5000);
}

void SenalesTerminacion::alPedirse(QObject* contexto, std::function<void()> accion)
{
    espera_->aviso = std::make_unique<QWinEventNotifier>(gPedido);
    QObject::connect(espera_->aviso.get(), &QWinEventNotifier::activated, contexto,
                     [accion = std::move(accion)] { accion(); });
}

}  // namespace zelvanto
