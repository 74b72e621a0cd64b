#include "platform/ProcesoVivo.h"

#include "platform/windows/Manejador.h"

#include <windows.h>

namespace zelvanto {

bool ProcesoVivo(qint64 pid)
{
    if (pid <= 0 || pid > static_cast<qint64>(MAXDWORD)) {
        return false;
    }
    const Manejador proceso(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!proceso.valido()) {
        // Another user's process may not be opened, and still runs.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD salida = 0;
    return ::GetExitCodeProcess(proceso.get(), &salida) != 0 && salida == STILL_ACTIVE;
}

}  // namespace zelvanto
