#include "platform/ProcesoVivo.h"

#include <windows.h>

namespace zelvanto {

bool ProcesoVivo(qint64 pid)
{
    if (pid <= 0 || pid > static_cast<qint64>(MAXDWORD)) {
        return false;
    }
    HANDLE proceso = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (proceso == nullptr) {
        // Another user's process may not be opened, and still runs.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD salida = 0;
    const bool vivo = ::GetExitCodeProcess(proceso, &salida) != 0 && salida == STILL_ACTIVE;
    ::CloseHandle(proceso);
    return vivo;
}

}  // namespace zelvanto
