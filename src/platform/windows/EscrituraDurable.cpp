/*
 * Writes files so that a reader finds either the old content or the new. ArchivoAtomico creates a
 * temporary file, escribe adds bytes to it, and confirma flushes it, closes it and moves it over
 * the destination; if confirma does not succeed, the destructor deletes the temporary. The free
 * functions cover files that grow by appending, folders, and closing with an error code.
 */
#include "platform/EscrituraDurable.h"

#include "platform/Errores.h"
#include "platform/windows/ErrorWindows.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

namespace zelvanto {

namespace {

// A path that cannot be queried, such as a missing one, counts as no link.
bool esEnlace(const QString& ruta)
{
    const DWORD atributos = ::GetFileAttributesW(RutaWindows(ruta).c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

// Returns 0 or the errno value of the write that failed; earlier parts may already be in the file.
// Empty input writes nothing and returns 0.
int EscribeTodo(int fd, const QByteArray& bytes)
{
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        // _write reports its count as an int, so each part stays below 2 GiB: 3 GiB go out as
        // three writes of 1 GiB.
        const qsizetype parte = std::min<qsizetype>(bytes.size() - hecho, 1 << 30);
        const int n = ::_write(fd, bytes.constData() + hecho, static_cast<unsigned>(parte));
        if (n < 0) {
            return errno;
        }
        hecho += n;
    }
    return 0;
}

ArchivoAtomico::ArchivoAtomico(const QString& ruta) : ruta_(ruta)
{
    const DWORD atributos = ::GetFileAttributesW(RutaWindows(ruta).c_str());
    // Moving a new file into place could get round the read-only mark, so it is respected here. A
    // link is exempt, because the link itself will be replaced.
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_READONLY) != 0 &&
        (atributos & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        throw ErrorEntradaSalida(EACCES, ruta,
                                 QStringLiteral("el archivo es de solo lectura; quite esa protección para cambiarlo"));
    }
    LimpiaTemporales(ruta);
    const QString base = BaseTemporal(ruta);
    // Created exclusively under a name nobody can guess, so nothing planted there is written through.
    for (int intento = 0; fd_ < 0; ++intento) {
        QString nombre = base;
        for (int i = 0; i < 6; ++i) {
            nombre += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        }
        temporal_ = nombre.toUtf8();
        fd_ = ::_wopen(RutaWindows(nombre).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        // Only a name already taken is worth another try, and after 101 attempts that fails as
        // well.
        if (fd_ < 0 && (errno != EEXIST || intento == 100)) {
            throw ErrorEntradaSalida(errno, nombre);
        }
    }
}

ArchivoAtomico::~ArchivoAtomico()
{
    // Whatever failed, the new file goes; only the move keeps its content.
    if (fd_ >= 0) {
        ::_close(fd_);
    }
    // The file is closed by now, which matters because Windows does not delete a file the C
    // runtime holds open.
    if (!confirmado_) {
        ::DeleteFileW(RutaWindows(QString::fromUtf8(temporal_)).c_str());
    }
}

void ArchivoAtomico::escribe(const QByteArray& bytes)
{
    const int error = EscribeTodo(fd_, bytes);
    if (error != 0) {
        throw ErrorEntradaSalida(error, QString::fromUtf8(temporal_));
    }
}

// To be called once, after the last escribe: the descriptor is closed here even when it fails.
// Until confirmado_ is set at the end, the temporary still belongs to the destructor.
void ArchivoAtomico::confirma()
{
    const QString temporal = QString::fromUtf8(temporal_);
    // _commit is FlushFileBuffers: the bytes are on the disk before the name moves.
    int error = ::_commit(fd_) != 0 ? errno : 0;
    // Closed even if the flush failed, keeping the first error as the one to report.
    if (::_close(fd_) != 0 && error == 0) {
        error = errno;
    }
    // Cleared before anything can throw, so the destructor does not close the descriptor a second
    // time.
    fd_ = -1;
    if (error != 0) {
        throw ErrorEntradaSalida(error, temporal);
    }
    const std::wstring destino = RutaWindows(ruta_);
    // An existing file keeps its attributes and access rights through ReplaceFile, as on Linux it
    // keeps its mode; a link in its place is replaced, never followed.
    const bool existe = ::GetFileAttributesW(destino.c_str()) != INVALID_FILE_ATTRIBUTES && !esEnlace(ruta_);
    const bool movido = existe ? ::ReplaceFileW(destino.c_str(), RutaWindows(temporal).c_str(), nullptr,
                                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                               : ::MoveFileExW(RutaWindows(temporal).c_str(), destino.c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!movido) {
        LanzaErrorWindows(::GetLastError(), ruta_);
    }
    confirmado_ = true;
}

int AbreParaAgregar(const QString& ruta)
{
    // Answers as open with O_NOFOLLOW does on Linux, with -1 and ELOOP, so callers treat both
    // systems alike.
    if (esEnlace(ruta)) {
        errno = ELOOP;
        return -1;
    }
    return ::_wopen(RutaWindows(ruta).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// A folder that already exists is no error. Only the last level is made: a missing parent throws
// with ENOENT.
void CreaCarpeta(const QString& ruta)
{
    if (::CreateDirectoryW(RutaWindows(ruta).c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        LanzaErrorWindows(::GetLastError(), ruta);
    }
}

int CierraArchivo(int fd)
{
    return ::_close(fd) != 0 ? errno : 0;
}

}  // namespace zelvanto
