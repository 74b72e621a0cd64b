#include "platform/CerrojoArchivo.h"

#include "platform/windows/ErrorWindows.h"

#include <string>

namespace zelvanto {

namespace {

// Windows locks byte ranges, and a locked range cannot be read by others: the lock is on a byte far
// past what the file holds, so the owner's id stays readable.
constexpr DWORD kLejos = 0x7FFFFFFF;

}  // namespace

struct CerrojoArchivo::Abierto {
    explicit Abierto(HANDLE h) : archivo(h) {}
    ~Abierto()
    {
        if (archivo != INVALID_HANDLE_VALUE) {
            ::CloseHandle(archivo);
        }
    }
    Abierto(const Abierto&) = delete;
    Abierto& operator=(const Abierto&) = delete;
    HANDLE archivo;
};

CerrojoArchivo::CerrojoArchivo(QString ruta, bool anotaDueno) : ruta_(std::move(ruta)), anota_(anotaDueno) {}

CerrojoArchivo::~CerrojoArchivo() = default;

bool CerrojoArchivo::toma()
{
    if (tomado_) {
        return true;
    }
    if (!abierto_) {
        // The link itself is opened, never what it names: a link planted at the name lends nothing.
        auto a = std::make_unique<Abierto>(
            ::CreateFileW(RutaWindows(ruta_).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (a->archivo == INVALID_HANDLE_VALUE) {
            LanzaErrorWindows(::GetLastError(), ruta_);
        }
        abierto_ = std::move(a);
    }
    OVERLAPPED donde{};
    donde.OffsetHigh = kLejos;
    if (::LockFileEx(abierto_->archivo, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &donde) == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            return false;
        }
        LanzaErrorWindows(error, ruta_);
    }
    tomado_ = true;
    if (anota_) {
        // Who holds it, for the messages of the others; the lock holds whatever becomes of this.
        const std::string pid = std::to_string(::GetCurrentProcessId()) + "\r\n";
        DWORD escritos = 0;
        LARGE_INTEGER inicio{};
        // When this fails the others name no process; the lock is held all the same.
        [[maybe_unused]] const bool anotado =
            ::SetFilePointerEx(abierto_->archivo, inicio, nullptr, FILE_BEGIN) != 0 &&
            ::SetEndOfFile(abierto_->archivo) != 0 &&
            ::WriteFile(abierto_->archivo, pid.data(), static_cast<DWORD>(pid.size()), &escritos, nullptr) != 0;
    }
    return true;
}

void CerrojoArchivo::suelta()
{
    if (tomado_) {
        OVERLAPPED donde{};
        donde.OffsetHigh = kLejos;
        (void)::UnlockFileEx(abierto_->archivo, 0, 1, 0, &donde);
        tomado_ = false;
    }
}

}  // namespace zelvanto
