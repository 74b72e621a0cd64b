#include "dispatch/ArchivoIntercambio.h"

#include "notify/Bitacora.h"
#include "platform/CodigoAnsi.h"
#include "platform/EscrituraPosix.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zelvanto {

void GuardaLineas(const QString& ruta, const QStringList& lineas)
{
    QByteArray bytes;
    const CodigoAnsi& codigo = CodigoAnsi::delSistema();
    for (const QString& l : lineas) {
        bytes += codigo.codifica(l);
        bytes += "\r\n";
    }
    const QString temporal = ruta + QStringLiteral(".tmp");
    const QByteArray temporalC = temporal.toLocal8Bit();
    const int fd = ::open(temporalC.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw ErrorEntradaSalida(errno, temporal);
    }
    try {
        if (const int error = EscribeTodo(fd, bytes); error != 0) {
            throw ErrorEntradaSalida(error, temporal);
        }
        if (::fsync(fd) != 0) {
            throw ErrorEntradaSalida(errno, temporal);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporalC.constData());
        throw;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporalC.constData());
        throw ErrorEntradaSalida(error, temporal);
    }
    if (::rename(temporalC.constData(), ruta.toLocal8Bit().constData()) != 0) {
        const int error = errno;
        ::unlink(temporalC.constData());
        throw ErrorEntradaSalida(error, ruta);
    }
    // The rename itself must survive a power cut too.
    const int carpeta =
        ::open(QFileInfo(ruta).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
}

std::optional<QString> LeePrimeraLinea(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray linea = f.readLine();
    while (linea.endsWith('\n') || linea.endsWith('\r')) {
        linea.chop(1);
    }
    const qsizetype cr = linea.indexOf('\r');
    if (cr >= 0) {
        linea.truncate(cr);
    }
    return CodigoAnsi::delSistema().decodifica(linea);
}

}  // namespace zelvanto
