/*
 * Builds the texts the error classes carry and gives them back for display. An I/O error composes
 * its whole message during construction, from the code, a cause and the path, and hands it to
 * Error. Error keeps it twice, as a QString and as the UTF-8 what() of the base class, and
 * TextoDeError picks one by the exception's real type.
 */
#include "platform/Errores.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zelvanto {

namespace {

// The errors a shop meets, in words a clerk reads; the system's own text follows them.
QString causaEnEspanol(int codigo)
{
    switch (codigo) {
        case ENOSPC:
#ifdef EDQUOT  // a quota: Windows' C runtime has none
        case EDQUOT:
#endif
            return QStringLiteral("no queda espacio en el disco");
        case EFBIG:
            return QStringLiteral("el archivo no puede crecer más");
        case EACCES:
        case EPERM:
            return QStringLiteral("no hay permiso para escribir ahí");
        case ENOENT:
            return QStringLiteral("la carpeta o el archivo no existe");
        case EROFS:
            return QStringLiteral("el disco es de solo lectura");
        case ELOOP:
            return QStringLiteral("en su lugar hay un enlace simbólico, que no se sigue");
        case EIO:
            return QStringLiteral("el disco no respondió");
        default:
            // Empty makes the constructor below fall back to the system's text alone.
            return {};
    }
}

}  // namespace

Error::Error(const QString& texto, QString que)
    : std::runtime_error(texto.toStdString()), texto_(texto), que_(std::move(que))
{
}

ErrorEntradaSalida::ErrorEntradaSalida(int codigo, const QString& ruta)
    : Error(
          [&] {
              const QString sistema = TextoDelSistema(codigo);
              const QString causa = causaEnEspanol(codigo);
              // Cause and path go in through one arg call, so a path that holds "%1" is not taken
              // for a placeholder. On Linux, ENOSPC starts as "Error de E/S 28 (no queda espacio
              // en el disco; ".
              return QStringLiteral("Error de E/S %1 (%2): %3")
                  .arg(codigo)
                  .arg(causa.isEmpty() ? sistema : causa + QStringLiteral("; ") + sistema, ruta);
          }(),
          ruta),
      codigo_(codigo)
{
}

ErrorEntradaSalida::ErrorEntradaSalida(int codigo, const QString& ruta, const QString& causa)
    : Error(QStringLiteral("Error de E/S %1 (%2): %3").arg(codigo).arg(causa, ruta), ruta), codigo_(codigo)
{
}

ErrorConversion::ErrorConversion(const QString& texto, QString que) : Error(texto, std::move(que)) {}

QString TextoDeError(const std::exception& e)
{
    // The pointer form yields null for a foreign exception instead of throwing, and matches the
    // derived kinds too.
    if (const auto* propio = dynamic_cast<const Error*>(&e)) {
        return propio->texto();
    }
    return QString::fromUtf8(e.what());
}

}  // namespace zelvanto
