#include "platform/CerrojoArchivo.h"

#include "platform/windows/ErrorWindows.h"
#include "platform/windows/Manejador.h"

#include <string>

namespace zelvanto {

namespace {

// Windows locks byte ranges, and a locked range cannot be read by others: the lock is on a byte far
// past what the file holds, so the owner's id stays readable.
constexpr DWORD kLejos = 0x7FFFFFFF;

}  // namespace

struct CerrojoArchivo::Abierto {
    explicit Abierto(HANDLE h) : archivo(h) {}
    Manejador archivo;
};

void CerrojoArchivo::Cierra::operator()(Abierto* abierto) const
{
    delete abierto;  // NOLINT(cppcoreguidelines-owning-memory): the unique_ptr's own deleter
}

CerrojoArchivo::Archivo CerrojoArchivo::abre(const QString& ruta)
{
    // The link itself is opened, never what it names: a link planted at the name lends nothing.
    Archivo a(new Abierto(::CreateFileW(RutaWindows(ruta).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!a->archivo.valido()) {
        LanzaErrorWindows(::GetLastError(), ruta);
    }
    return a;
}

bool CerrojoArchivo::bloquea(Abierto& abierto, const QString& ruta)
{
    OVERLAPPED donde{};
    donde.OffsetHigh = kLejos;
    if (::LockFileEx(abierto.archivo.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &donde) !=
        0) {
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
        return false;
    }
    LanzaErrorWindows(error, ruta);
}

void CerrojoArchivo::anotaDueno(Abierto& abierto)
{
    const std::string pid = std::to_string(::GetCurrentProcessId()) + "\r\n";
    DWORD escritos = 0;
    LARGE_INTEGER inicio{};
    [[maybe_unused]] const bool anotado =
        ::SetFilePointerEx(abierto.archivo.get(), inicio, nullptr, FILE_BEGIN) != 0 &&
        ::SetEndOfFile(abierto.archivo.get()) != 0 &&
        ::WriteFile(abierto.archivo.get(), pid.data(), static_cast<DWORD>(pid.size()), &escritos, nullptr) != 0;
}

void CerrojoArchivo::desbloquea(Abierto& abierto)
{
    OVERLAPPED donde{};
    donde.OffsetHigh = kLejos;
    (void)::UnlockFileEx(abierto.archivo.get(), 0, 1, 0, &donde);
}

}  // namespace zelvanto
