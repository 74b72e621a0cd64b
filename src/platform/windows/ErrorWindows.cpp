/*
 * Translates Windows errors and paths into the forms the rest of the program uses. Error codes
 * become errno values or readable text, and LanzaErrorWindows joins the two into the exception for
 * a failed file operation.
 */
#include "platform/windows/ErrorWindows.h"

#include "platform/Errores.h"

#include <QDir>

#include <cerrno>

namespace zelvanto {

QString TextoDeWindows(DWORD error)
{
    // FormatMessage allocates the text itself and leaves the pointer null on failure, which
    // LocalFree accepts. Inserts are ignored because no arguments are given to fill them.
    wchar_t* texto = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    QString resultado = n == 0 ? QStringLiteral("error %1 de Windows").arg(error)
                               : QString::fromWCharArray(texto, static_cast<qsizetype>(n)).trimmed();
    ::LocalFree(texto);
    return resultado;
}

int ErrnoDeWindows(DWORD error)
{
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        default:
            return EIO;
    }
}

void LanzaErrorWindows(DWORD error, const QString& ruta)
{
    const int codigo = ErrnoDeWindows(error);
    // A known code needs no more than its errno value: a sharing violation goes out as EACCES. EIO
    // stands for many causes, so Windows' own words go with it.
    if (codigo != EIO) {
        throw ErrorEntradaSalida(codigo, ruta);
    }
    throw ErrorEntradaSalida(codigo, ruta, TextoDeWindows(error));
}

std::wstring RutaWindows(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta).toStdWString();
}

}  // namespace zelvanto
