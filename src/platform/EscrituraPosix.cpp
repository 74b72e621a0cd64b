#include "platform/EscrituraPosix.h"

#include <unistd.h>

#include <cerrno>

namespace zelvanto {

int EscribeTodo(int fd, const QByteArray& bytes)
{
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + hecho, static_cast<size_t>(bytes.size() - hecho));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        hecho += n;
    }
    return 0;
}

}  // namespace zelvanto
