#include "platform/EscrituraPosix.h"

#include "platform/Errores.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace zelvanto {

namespace {

// "<name>.tmp.<pid>.XXXXXX": the writer's process id tells a live writer's file from a dead one's.
QString prefijoTemporal(const QString& ruta)
{
    return QFileInfo(ruta).fileName() + QStringLiteral(".tmp.");
}

bool procesoVivo(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
           (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

void limpiaTemporales(const QString& ruta)
{
    const QFileInfo destino(ruta);
    const QString prefijo = prefijoTemporal(ruta);
    // "<name>.tmp" alone is the fixed name earlier releases wrote through.
    const QStringList nombres = destino.dir().entryList({prefijo + u'*', destino.fileName() + QStringLiteral(".tmp")},
                                                        QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& nombre : nombres) {
        bool ok = false;
        const qint64 pid = nombre.mid(prefijo.size()).section(u'.', 0, 0).toLongLong(&ok);
        if (!ok || pid == ::getpid() || !procesoVivo(pid)) {
            // unlink removes a link itself, never what it points to
            ::unlink(QFile::encodeName(destino.dir().filePath(nombre)).constData());
        }
    }
}

// Removes a temporary file when it goes out of scope, unless it was renamed into place.
class BorraSalvoRenombrado {
public:
    explicit BorraSalvoRenombrado(const QByteArray& ruta) : ruta_(ruta) {}
    ~BorraSalvoRenombrado()
    {
        if (!renombrado_) {
            ::unlink(ruta_.constData());
        }
    }
    BorraSalvoRenombrado(const BorraSalvoRenombrado&) = delete;
    BorraSalvoRenombrado& operator=(const BorraSalvoRenombrado&) = delete;
    void renombrado() { renombrado_ = true; }

private:
    const QByteArray& ruta_;
    bool renombrado_ = false;
};

}  // namespace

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

void EscribeAtomico(const QString& ruta, const QByteArray& bytes)
{
    limpiaTemporales(ruta);
    const QFileInfo destino(ruta);
    QByteArray plantilla = QFile::encodeName(destino.dir().filePath(prefijoTemporal(ruta)) +
                                             QString::number(::getpid()) + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    const QString temporal = QFile::decodeName(plantilla);
    if (fd < 0) {
        throw ErrorEntradaSalida(errno, temporal);
    }
    // Whatever fails from here, the temporary file goes; only the rename keeps its content.
    BorraSalvoRenombrado borrador(plantilla);
    int error = ::fchmod(fd, 0644) != 0 ? errno : EscribeTodo(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        throw ErrorEntradaSalida(error, temporal);
    }
    if (::rename(plantilla.constData(), QFile::encodeName(ruta).constData()) != 0) {
        throw ErrorEntradaSalida(errno, ruta);
    }
    borrador.renombrado();
    // The rename itself must survive a power cut too.
    const int carpeta =
        ::open(QFile::encodeName(destino.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
}

int AgregaAArchivo(const QString& ruta, const QByteArray& bytes)
{
    const int fd =
        ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return errno;
    }
    int error = EscribeTodo(fd, bytes);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace zelvanto
