/*
 * Reads and creates a key file that only its owner may use. CreaArchivoClave makes the file with
 * the rights that LeeArchivoClave later demands, and never replaces an existing one. Failures
 * throw Error with the path, except that an existing file at creation is reported as false.
 */
#include "platform/ArchivoClave.h"

#include "platform/Errores.h"
#include "platform/posix/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

namespace zelvanto {

QByteArray LeeArchivoClave(const QString& ruta, int largo)
{
    const Descriptor fd(::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw Error(
            QStringLiteral("No fue posible leer la clave de la instalación %1: %2").arg(ruta, TextoDelSistema(errno)));
    }
    struct stat info {};
    // Checked on the open descriptor, so the rights and owner are those of the very file read
    // below, even if the name changes meanwhile.
    if (::fstat(fd.get(), &info) != 0 || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_uid != ::geteuid()) {
        throw Error(
            QStringLiteral("La clave de la instalación %1 debe pertenecer a este usuario y ser legible sólo por él")
                .arg(ruta));
    }
    // One spare byte reveals a file that is too long: for largo 32, a 33-byte file reads 33 and is
    // refused, as is one of 31.
    QByteArray clave(largo + 1, '\0');
    if (::read(fd.get(), clave.data(), static_cast<size_t>(clave.size())) != largo) {
        throw Error(QStringLiteral("La clave de la instalación %1 no es válida").arg(ruta));
    }
    clave.resize(largo);
    return clave;
}

bool CreaArchivoClave(const QString& ruta, const QByteArray& clave)
{
    // O_EXCL makes the check and the creation one step, so of two processes creating it at once
    // only one succeeds.
    const Descriptor fd(::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EEXIST) {
            return false;
        }
        throw Error(
            QStringLiteral("No fue posible crear la clave de la instalación %1: %2").arg(ruta, TextoDelSistema(errno)));
    }
    // The sync comes before the return, so true means the system has been asked to put the key on
    // disk.
    if (::write(fd.get(), clave.constData(), static_cast<size_t>(clave.size())) != clave.size() ||
        ::fsync(fd.get()) != 0) {
        throw Error(QStringLiteral("No fue posible escribir la clave de la instalación %1: %2")
                        .arg(ruta, TextoDelSistema(errno)));
    }
    return true;
}

}  // namespace zelvanto
