#include "platform/CanalLocal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QStandardPaths>

namespace zelvanto {

QString NombreCanalLocal(const QString& base)
{
    // The runtime folder is the user's alone (mode 0700, which Qt checks).
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return carpeta.isEmpty() ? QString() : carpeta + u'/' + base;
}

bool DelMismoUsuario(qintptr descriptor, bool /*soyServidor*/)
{
    ucred credenciales{};
    socklen_t largo = sizeof(credenciales);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credenciales, &largo) != 0) {
        return false;
    }
    return credenciales.uid == ::getuid();
}

}  // namespace zelvanto
