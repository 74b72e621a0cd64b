/*
 * Writes two logs: the main one, whose failures are reported, and the start-up one, whose write
 * failures are dropped. GuardaLog uses the descriptor in abierto_ when a LogAbierto has set it,
 * and otherwise opens the file for that line alone.
 */
#include "notify/Bitacora.h"

#include "platform/EscrituraDurable.h"

#include <utility>

namespace zelvanto {

namespace {

const QString kNombreLog = QStringLiteral("ZelvantoLog.txt");
const QString kNombreLogInicio = QStringLiteral("LogZelvanto.text");

}  // namespace

Bitacora::Bitacora(RutasDravonquil rutas, FormatosRegionales formatos, const CodigoAnsi& codigo, Reloj reloj)
    : rutas_(std::move(rutas)), formatos_(std::move(formatos)), codigo_(codigo), reloj_(std::move(reloj))
{
}

QString Bitacora::archivoLog() const
{
    return rutas_.logs() + u'/' + kNombreLog;
}

void Bitacora::GuardaLog(const QString& mensaje) const
{
    const QByteArray linea =
        codigo_.codifica(formatos_.fechaHoraLog(reloj_()) + QStringLiteral("  ") + mensaje + QStringLiteral("\r\n"));
    int error = 0;
    if (abierto_ >= 0) {
        error = EscribeTodo(abierto_, linea);
    } else {
        creaCarpetaLogs();
        error = AgregaAArchivo(archivoLog(), linea);
    }
    if (error != 0) {
        throw ErrorEntradaSalida(error, archivoLog());
    }
}

// fallando_ makes the warning appear once per run of failures: the first failure returns the text,
// later ones return nothing, and a written line arms it again.
std::optional<QString> Bitacora::GuardaLogSinDetener(const QString& mensaje)
{
    try {
        GuardaLog(mensaje);
        fallando_ = false;
    } catch (const std::exception& e) {
        if (!std::exchange(fallando_, true)) {
            return QStringLiteral("No se pudo escribir en el log: ") + TextoDeError(e);
        }
    }
    return std::nullopt;
}

void Bitacora::creaCarpetaLogs() const
{
    // Only the last level is created: a missing root is an error, not something to invent.
    CreaCarpeta(rutas_.logs());
}

LogAbierto::LogAbierto(Bitacora& bitacora) : bitacora_(bitacora)
{
    // fd_ stays -1 in a nested guard, so its destructor leaves the outer one's file open.
    if (bitacora_.abierto_ >= 0) {
        return;  // an outer one holds it
    }
    try {
        bitacora_.creaCarpetaLogs();
    } catch (const ErrorEntradaSalida&) {
        // abierto_ is still negative here, so each GuardaLog tries the folder again itself and
        // throws the error.
        return;
    }
    fd_ = AbreParaAgregar(bitacora_.archivoLog());
    bitacora_.abierto_ = fd_;
}

LogAbierto::~LogAbierto()
{
    if (fd_ >= 0) {
        // Cleared before closing, so that no later line goes to a closed descriptor.
        bitacora_.abierto_ = -1;
        (void)CierraArchivo(fd_);
    }
}

void Bitacora::Log(const QString& S)
{
    try {
        if (repinta) {
            repinta();
        }
    } catch (...) {
        // the start-up log never fails its caller
    }
    // A bare name, so the file lands in the working folder of the moment.
    nLog_ = kNombreLogInicio;
    const QString linea =
        S.isEmpty() ? QStringLiteral("\r\n")
                    : formatos_.horaCorta(reloj_().time()) + QStringLiteral(": ") + S + QStringLiteral("\r\n");
    AgregaAArchivo(nLog_, codigo_.codifica(linea));  // failures are deliberately ignored
}

}  // namespace zelvanto
