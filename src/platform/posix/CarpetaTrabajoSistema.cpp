/*
 * Gives small system steps for entering a folder, testing it for writing and naming the effective
 * user. The first two return an empty text on success and the system's reason on failure, and
 * leave throwing to the caller.
 */
#include "platform/CarpetaTrabajoSistema.h"

#include "platform/Errores.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace zelvanto {

QString EntraEnCarpeta(const QString& carpeta)
{
    return ::chdir(carpeta.toLocal8Bit().constData()) == 0 ? QString() : TextoDelSistema(errno);
}

QString NoSeEscribeAqui()
{
    return ::access(".", W_OK | X_OK) == 0 ? QString() : TextoDelSistema(errno);
}

QString UsuarioEfectivo()
{
    passwd entrada{};
    passwd* hallada = nullptr;
    std::array<char, 4096> datos{};
    // Without a user entry, as can happen in a container, the numeric id is returned.
    if (::getpwuid_r(::geteuid(), &entrada, datos.data(), datos.size(), &hallada) == 0 && hallada != nullptr) {
        return QString::fromLocal8Bit(hallada->pw_name);
    }
    return QString::number(::geteuid());
}

}  // namespace zelvanto
