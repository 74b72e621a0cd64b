/*
 * Settles which folder the process works in and returns its path. A folder named in the
 * environment is checked and entered first; with none named, the process stays where it is. The
 * write check comes last because it tests whatever folder is current by then.
 */
#include "platform/CarpetaTrabajo.h"

#include "platform/CarpetaTrabajoSistema.h"
#include "platform/Errores.h"

#include <QDir>
#include <QFileInfo>

namespace zelvanto {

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
        if (const QString error = EntraEnCarpeta(nombrada); !error.isEmpty()) {
            throw Error(QStringLiteral("No se pudo entrar en la carpeta de trabajo %1 (ZELVANTO_CARPETA) como usuario "
                                       "%2: %3")
                            .arg(nombrada, UsuarioEfectivo(), error));
        }
    }
    // Read after the change of folder, so the path is absolute even when the variable held a
    // relative one.
    QString carpeta = QDir::currentPath();
    if (uso == UsoCarpeta::Escribe) {
        if (const QString error = NoSeEscribeAqui(); !error.isEmpty()) {
            throw Error(QStringLiteral("El usuario %1 no puede escribir en la carpeta de trabajo %2: %3")
                            .arg(UsuarioEfectivo(), carpeta, error));
        }
    }
    return carpeta;
}

}  // namespace zelvanto
