#include "platform/ProcesoVivo.h"

#include <cerrno>
#include <csignal>
#include <limits>

namespace zelvanto {

bool ProcesoVivo(qint64 pid)
{
    // Past pid_t a number names no process (cut to fit, it could name them all).
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // Signal 0 only checks; a process of another user answers EPERM and still runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace zelvanto
