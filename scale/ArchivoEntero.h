#pragma once

// Whole-file replacement for the scale stand-ins, which link nothing of the program: a new file
// made exclusively beside the target (a planted link is never followed), flushed, and renamed over
// it. Temporary files left by a writer that died ("<name>.tmp.<pid>.XXXXXX") are removed first.
// And which version of a file a path holds, for readers that reread only what changed.

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace archivo_entero {

inline bool procesoVivo(DWORD pid)
{
    HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (p == nullptr) {
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD salida = 0;
    const bool vivo = ::GetExitCodeProcess(p, &salida) != 0 && salida == STILL_ACTIVE;
    ::CloseHandle(p);
    return vivo;
}

inline void limpiaTemporales(const std::string& carpeta, const std::string& prefijo)
{
    WIN32_FIND_DATAA e{};
    HANDLE b = ::FindFirstFileA((carpeta + "/" + prefijo + "*").c_str(), &e);
    if (b == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string nombre = e.cFileName;
        const long pid = std::strtol(nombre.c_str() + prefijo.size(), nullptr, 10);
        if (!(pid > 0 &&
              (static_cast<DWORD>(pid) == ::GetCurrentProcessId() || procesoVivo(static_cast<DWORD>(pid))))) {
            ::DeleteFileA((carpeta + "/" + nombre).c_str());
        }
    } while (::FindNextFileA(b, &e) != 0);
    ::FindClose(b);
}

// True when the file now holds the text.
inline bool reemplaza(const std::string& ruta, const std::string& texto)
{
    const size_t barra = ruta.find_last_of("/\\");
    const std::string carpeta = barra == std::string::npos ? "." : ruta.substr(0, barra == 0 ? 1 : barra);
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    const std::string prefijo = nombre + ".tmp.";
    limpiaTemporales(carpeta, prefijo);
    std::random_device azar;
    const std::string temporal =
        carpeta + "/" + prefijo + std::to_string(::GetCurrentProcessId()) + "." + std::to_string(azar());
    HANDLE h = ::CreateFileA(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD escritos = 0;
    bool ok =
        texto.empty() || (::WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr) != 0 &&
                          escritos == texto.size());
    ok = ::FlushFileBuffers(h) != 0 && ok;
    ok = ::CloseHandle(h) != 0 && ok;
    ok = ok && ::MoveFileExA(temporal.c_str(), ruta.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        ::DeleteFileA(temporal.c_str());
    }
    return ok;
}

// Which file a path held when it was looked at: a rename over it or a write changes this; a
// path with no file gives the default.
struct Version {
    std::uint64_t indice = 0;
    std::int64_t tamano = -1;
    std::uint64_t escrito = 0;
    bool operator==(const Version&) const = default;
};

inline Version versionDe(const std::string& ruta)
{
    HANDLE h = ::CreateFileA(ruta.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok) {
        return {};
    }
    return {
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime};
}

}  // namespace archivo_entero
#else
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
#endif
