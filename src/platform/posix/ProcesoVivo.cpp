#include "platform/ProcesoVivo.h"

#include <cerrno>
#include <csignal>

namespace zelvanto {

bool ProcesoVivo(qint64 pid)
{
    if (pid <= 0) {
        return false;
    }
    // Signal 0 only checks; a process of another user answers EPERM and still runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace zelvanto
