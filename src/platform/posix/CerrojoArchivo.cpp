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

CerrojoArchivo::CerrojoArchivo(QString ruta, bool anotaDueno) : ruta_(std::move(ruta)), anota_(anotaDueno) {}

CerrojoArchivo::~CerrojoArchivo() = default;

bool CerrojoArchivo::toma()
{
    if (tomado_) {
        return true;
    }
    if (!abierto_) {
        // O_NOFOLLOW: a link planted at the name lends nothing.
        auto a = std::make_unique<Abierto>(
            ::open(QFile::encodeName(ruta_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (a->descriptor.get() < 0) {
            throw ErrorEntradaSalida(errno, ruta_);
        }
        abierto_ = std::move(a);
    }
    if (::flock(abierto_->descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;
        }
        throw ErrorEntradaSalida(errno, ruta_);
    }
    tomado_ = true;
    if (anota_) {
        // Who holds it, for the messages of the others; the lock holds whatever becomes of this.
        const std::string pid = std::to_string(::getpid()) + "\n";
        // When this fails the others name no process; the lock is held all the same.
        [[maybe_unused]] const bool anotado =
            ::ftruncate(abierto_->descriptor.get(), 0) == 0 &&
            ::pwrite(abierto_->descriptor.get(), pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    }
    return true;
}

void CerrojoArchivo::suelta()
{
    if (tomado_) {
        (void)::flock(abierto_->descriptor.get(), LOCK_UN);
        tomado_ = false;
    }
}

}  // namespace zelvanto
