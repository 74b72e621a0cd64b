#include "platform/EscrituraDurable.h"

#include "platform/Errores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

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

ArchivoAtomico::ArchivoAtomico(const QString& ruta) : ruta_(ruta)
{
    // The new file takes the old one's place with its rights: a file its owner closed to others
    // stays closed, and one its owner made read-only is not replaced at all.
    struct stat anterior {};
    // A link in its place is replaced, never followed, so it lends nothing.
    const bool existe = ::lstat(QFile::encodeName(ruta).constData(), &anterior) == 0 && S_ISREG(anterior.st_mode);
    if (existe && (anterior.st_mode & S_IWUSR) == 0) {
        throw ErrorEntradaSalida(EACCES, ruta,
                                 QStringLiteral("el archivo es de solo lectura; quite esa protección para cambiarlo"));
    }
    LimpiaTemporales(ruta);
    temporal_ = QFile::encodeName(BaseTemporal(ruta) + QStringLiteral("XXXXXX"));
    fd_ = ::mkostemp(temporal_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw ErrorEntradaSalida(errno, QFile::decodeName(temporal_));
    }
    if (existe && (anterior.st_uid != ::geteuid() || anterior.st_gid != ::getegid())) {
        // Only root can keep another owner; a group the writer belongs to is kept either way.
        if (::fchown(fd_, anterior.st_uid, anterior.st_gid) != 0) {
            // Fails harmlessly when the writer is not in that group: its own stands.
            [[maybe_unused]] const int soloGrupo = ::fchown(fd_, static_cast<uid_t>(-1), anterior.st_gid);
        }
    }
    if (::fchmod(fd_, existe ? anterior.st_mode & 07777 : 0644) != 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(temporal_.constData());
        throw ErrorEntradaSalida(error, QFile::decodeName(temporal_));
    }
}

ArchivoAtomico::~ArchivoAtomico()
{
    // Whatever failed, the new file goes; only the rename keeps its content.
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!confirmado_) {
        ::unlink(temporal_.constData());
    }
}

void ArchivoAtomico::escribe(const QByteArray& bytes)
{
    const int error = EscribeTodo(fd_, bytes);
    if (error != 0) {
        throw ErrorEntradaSalida(error, QFile::decodeName(temporal_));
    }
}

void ArchivoAtomico::confirma()
{
    int error = ::fsync(fd_) != 0 ? errno : 0;
    if (::close(fd_) != 0 && error == 0) {
        error = errno;
    }
    fd_ = -1;
    if (error != 0) {
        throw ErrorEntradaSalida(error, QFile::decodeName(temporal_));
    }
    if (::rename(temporal_.constData(), QFile::encodeName(ruta_).constData()) != 0) {
        throw ErrorEntradaSalida(errno, ruta_);
    }
    confirmado_ = true;
    // The rename itself must survive a power cut too.
    const int carpeta =
        ::open(QFile::encodeName(QFileInfo(ruta_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
}

int AbreParaAgregar(const QString& ruta)
{
    return ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
}

void CreaCarpeta(const QString& ruta)
{
    if (::mkdir(QFile::encodeName(ruta).constData(), 0755) != 0 && errno != EEXIST) {
        throw ErrorEntradaSalida(errno, ruta);
    }
}

int CierraArchivo(int fd)
{
    return ::close(fd) != 0 ? errno : 0;
}

}  // namespace zelvanto
