/*
 * Settles the process's working folder, checks it for the intended use and returns its path.
 * ZELVANTO_CARPETA, when set, is entered first; otherwise the process stays where it was started.
 * Each failure throws an Error that says which condition was not met, and where permissions matter
 * it names the user.
 */
#include "platform/CarpetaTrabajo.h"

#include "platform/Errores.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cerrno>

namespace zelvanto {

namespace {

QString usuarioEfectivo()
{
    passwd entrada{};
    passwd* hallada = nullptr;
    std::array<char, 4096> datos{};
    // getpwuid_r can return 0 and still find no entry, so hallada is checked too; the numeric id
    // then stands in for the name.
    if (::getpwuid_r(::geteuid(), &entrada, datos.data(), datos.size(), &hallada) == 0 && hallada != nullptr) {
        return QString::fromLocal8Bit(hallada->pw_name);
    }
    return QString::number(::geteuid());
}

}  // namespace

QString EntraEnCarpetaDeTrabajo(UsoCarpeta uso)
{
    const QString nombrada = qEnvironmentVariable("ZELVANTO_CARPETA");
    if (!nombrada.isEmpty()) {
        const QFileInfo info(nombrada);
        if (!info.exists()) {
            throw Error(QStringLiteral("La carpeta de trabajo %1 (ZELVANTO_CARPETA) no existe.").arg(nombrada));
        }
        if (!info.isDir()) {
            throw Error(QStringLiteral("La carpeta de trabajo %1 (ZELVANTO_CARPETA) no es una carpeta.").arg(nombrada));
        }
        if (::chdir(nombrada.toLocal8Bit().constData()) != 0) {
            // The lookup of the user may change errno, and the order in which arg's parameters are
            // evaluated is not fixed.
            const int error = errno;  // before the user's name is looked up
            throw Error(QStringLiteral("No se pudo entrar en la carpeta de trabajo %1 (ZELVANTO_CARPETA) como usuario "
                                       "%2: %3")
                            .arg(nombrada, usuarioEfectivo(), TextoDelSistema(error)));
        }
    }
    // Read after the chdir, so it is the folder actually entered. The change holds for the whole
    // process, and relative paths resolve from here on.
    QString carpeta = QDir::currentPath();
    // Creating files in a folder takes both write and search permission; a caller that only reads
    // skips this check.
    if (uso == UsoCarpeta::Escribe && ::access(".", W_OK | X_OK) != 0) {
        const int error = errno;
        throw Error(QStringLiteral("El usuario %1 no puede escribir en la carpeta de trabajo %2: %3")
                        .arg(usuarioEfectivo(), carpeta, TextoDelSistema(error)));
    }
    return carpeta;
}

}  // namespace zelvanto
