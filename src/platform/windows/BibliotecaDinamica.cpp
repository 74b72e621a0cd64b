/*
 * Loads libraries at run time and gives the file names and places Windows uses for them. A
 * BibliotecaDinamica loads its library when built, or throws, then hands out symbols, and unloads
 * it at the end unless it was marked to stay. The free functions add the system's extensions, find
 * the program's own folder and list where the Firebird client may be, so that a caller can try the
 * candidates in order.
 */
#include "platform/BibliotecaDinamica.h"

#include "platform/Errores.h"
#include "platform/windows/ErrorWindows.h"

#include <QDir>
#include <QFileInfo>

#include <array>

#include <windows.h>

namespace zelvanto {

BibliotecaDinamica::BibliotecaDinamica(const QString& ruta) : ruta_(ruta)
{
    const std::wstring nativa = RutaWindows(ruta);
    // A path loads that file and finds its own dependencies beside it; a bare name is searched.
    const DWORD busqueda = QFileInfo(ruta).isAbsolute() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    // No box from the system when the file is not a library for this program.
    const UINT antes = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE modulo = ::LoadLibraryExW(nativa.c_str(), nullptr, busqueda);
    // Taken before the error mode is restored, since that call may change the last error.
    const DWORD error = ::GetLastError();
    ::SetErrorMode(antes);
    if (modulo == nullptr) {
        // A library of the other width fails with this code; a 64-bit program has 8-byte pointers,
        // so the text says 64 bits.
        const QString causa = error == ERROR_BAD_EXE_FORMAT
                                  ? QStringLiteral("no es una librería de %1 bits").arg(sizeof(void*) * 8)
                                  : TextoDeWindows(error);
        throw Error(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ruta), causa), ruta);
    }
    manejador_ = modulo;
}

BibliotecaDinamica::~BibliotecaDinamica()
{
    if (!quedaCargada_) {
        ::FreeLibrary(static_cast<HMODULE>(manejador_));
    }
}

// Null when the library exports no such name. The caller must cast the result to the function's
// real type before calling it, and may not use it once the library is unloaded.
void (*BibliotecaDinamica::simbolo(const char* nombre) const)()
{
    return reinterpret_cast<void (*)()>(::GetProcAddress(static_cast<HMODULE>(manejador_), nombre));
}

QString NombreDeBiblioteca(const QString& nombre)
{
    return nombre + QStringLiteral(".dll");
}

QString NombreDePrograma(const QString& nombre)
{
    return nombre + QStringLiteral(".exe");
}

// Only a 64-bit program asking for a 32-bit host gets the suffix: "x" becomes "x32.exe" there and
// "x.exe" in the other cases.
QString NombreDeAnfitrion(const QString& nombre, int bits)
{
    return nombre + (bits == 32 && kBitsDeEstePrograma == 64 ? QStringLiteral("32.exe") : QStringLiteral(".exe"));
}

QString CarpetaDelPrograma()
{
    std::array<wchar_t, 32768> ruta{};
    const DWORD n = ::GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
    // A path that does not fit is cut and n equals the buffer size, so that counts as a failure
    // too.
    if (n == 0 || n >= ruta.size()) {
        return {};
    }
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(ruta.data(), n))).absolutePath();
}

namespace {

// The folder of Firebird's default instance, as its installer records it.
QString InstanciaFirebird()
{
    std::array<wchar_t, 1024> valor{};
    DWORD largo = sizeof(valor) - sizeof(wchar_t);
    const LSTATUS r = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                                     L"DefaultInstance", RRF_RT_REG_SZ, nullptr, valor.data(), &largo);
    if (r != ERROR_SUCCESS) {
        return {};
    }
    return QDir::fromNativeSeparators(QString::fromWCharArray(valor.data()));
}

}  // namespace

// From the most specific to the least: beside the program, in the registered Firebird instance if
// there is one, and last the bare name, which leaves the search to Windows.
QStringList CandidatosClienteFirebird()
{
    const QString nombre = QStringLiteral("fbclient.dll");
    QStringList candidatos{CarpetaDelPrograma() + u'/' + nombre};
    if (const QString instancia = InstanciaFirebird(); !instancia.isEmpty()) {
        candidatos << QDir(instancia).filePath(nombre);
    }
    candidatos << nombre;
    return candidatos;
}

}  // namespace zelvanto
