/*
 * Implements a lock between processes with flock on an open file. abre opens or creates the file,
 * bloquea tries to take the lock without waiting, and anotaDueno writes the process id for whoever
 * looks. The lock is what counts, not the file's existence or content.
 */
#include "platform/CerrojoArchivo.h"

#include "platform/Errores.h"
#include "platform/posix/Descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <string>

namespace zelvanto {

struct CerrojoArchivo::Abierto {
    explicit Abierto(int fd) : descriptor(fd) {}
    Descriptor descriptor;
};

void CerrojoArchivo::Cierra::operator()(Abierto* abierto) const
{
    delete abierto;  // NOLINT(cppcoreguidelines-owning-memory): the unique_ptr's own deleter
}

CerrojoArchivo::Archivo CerrojoArchivo::abre(const QString& ruta)
{
    // O_NOFOLLOW: a link planted at the name lends nothing.
    Archivo a(
        new Abierto(::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)));
    if (a->descriptor.get() < 0) {
        throw ErrorEntradaSalida(errno, ruta);
    }
    return a;
}

bool CerrojoArchivo::bloquea(Abierto& abierto, const QString& ruta)
{
    // flock belongs to this opening of the file, so a second opening conflicts even within the
    // same process. EWOULDBLOCK means another holds it, which is an answer and not a failure.
    if (::flock(abierto.descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno == EWOULDBLOCK) {
        return false;
    }
    throw ErrorEntradaSalida(errno, ruta);
}

void CerrojoArchivo::anotaDueno(Abierto& abierto)
{
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Call it only while holding the lock, or it erases the holder's id. Truncating first matters:
    // "77\n" written over "12345\n" would leave "77\n45\n". A failure is ignored because the lock
    // does not depend on the note.
    [[maybe_unused]] const bool anotado =
        ::ftruncate(abierto.descriptor.get(), 0) == 0 &&
        ::pwrite(abierto.descriptor.get(), pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

void CerrojoArchivo::desbloquea(Abierto& abierto)
{
    (void)::flock(abierto.descriptor.get(), LOCK_UN);
}

}  // namespace zelvanto
