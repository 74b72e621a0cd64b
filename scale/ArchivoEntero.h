#pragma once

// Whole-file replacement for the scale stand-ins, which link nothing of the program: a new file
// made exclusively beside the target (a planted link is never followed), flushed, and renamed over
// it. Temporary files left by a writer that died ("<name>.tmp.<pid>.XXXXXX") are removed first.
// And which version of a file a path holds, for readers that reread only what changed.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace archivo_entero {

inline void limpiaTemporales(const std::string& carpeta, const std::string& prefijo)
{
    DIR* d = ::opendir(carpeta.c_str());
    if (d == nullptr) {
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string nombre = e->d_name;
        if (nombre.rfind(prefijo, 0) != 0) {
            continue;
        }
        const long pid = std::strtol(nombre.c_str() + prefijo.size(), nullptr, 10);
        const bool vivo = pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
        if (!vivo) {
            std::string ruta = carpeta;
            ruta += '/';
            ruta += nombre;
            ::unlink(ruta.c_str());
        }
    }
    ::closedir(d);
}

// True when the file now holds the text.
inline bool reemplaza(const std::string& ruta, const std::string& texto)
{
    const size_t barra = ruta.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "." : ruta.substr(0, barra == 0 ? 1 : barra);
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    const std::string prefijo = nombre + ".tmp.";
    limpiaTemporales(carpeta, prefijo);
    std::string plantilla = carpeta + "/" + prefijo + std::to_string(::getpid()) + ".XXXXXX";
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, 0644) == 0;
    for (size_t hecho = 0; ok && hecho < texto.size();) {
        const ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        hecho += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(plantilla.c_str(), ruta.c_str()) == 0;
    if (!ok) {
        ::unlink(plantilla.c_str());
    }
    return ok;
}

// Which file a path held when it was looked at: a rename over it or a write changes this; a
// path with no file gives the default.
struct Version {
    ino_t inodo = 0;
    off_t tamano = -1;
    time_t segundos = 0;
    long nanos = 0;
    bool operator==(const Version&) const = default;
};

inline Version versionDe(const std::string& ruta)
{
    struct stat s {};
    if (::stat(ruta.c_str(), &s) != 0) {
        return {};
    }
    return {s.st_ino, s.st_size, s.st_mtim.tv_sec, s.st_mtim.tv_nsec};
}

}  // namespace archivo_entero
