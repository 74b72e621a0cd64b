#pragma once

#include "platform/CodigoAnsi.h"
#include "platform/Errores.h"
#include "platform/FormatosRegionales.h"
#include "platform/Rutas.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zelvanto {

// The log file "ZelvantoLog.txt" under the logs folder and the start-up log "LogZelvanto.text" in
// the working folder. Each call opens, writes and closes its file (or writes through the one a
// LogAbierto holds open); a link in a log's place is refused, never followed.
class Bitacora {
public:
    using Reloj = std::function<QDateTime()>;

    Bitacora(RutasDravonquil rutas, FormatosRegionales formatos, const CodigoAnsi& codigo,
             Reloj reloj = &QDateTime::currentDateTime);

    // Appends one time-stamped line to the log file; throws ErrorEntradaSalida on failure.
    void GuardaLog(const QString& mensaje) const;
    // The same for work that must go on whatever becomes of its log line (the prices still reach
    // the scales): a failure is not thrown. Returns the words to tell the user when the log has
    // just stopped being writable, once until a line is written again; nothing otherwise.
    std::optional<QString> GuardaLogSinDetener(const QString& mensaje);
    // Appends one line to the start-up log; never throws.
    void Log(const QString& S);

    QString archivoLog() const;
    // Name of the start-up log, set by the first Log call.
    const QString& nLog() const { return nLog_; }
    // Called before the start-up log is written (the window repaints itself).
    std::function<void()> repinta;

private:
    friend class LogAbierto;
    void creaCarpetaLogs() const;

    RutasDravonquil rutas_;
    FormatosRegionales formatos_;
    const CodigoAnsi& codigo_;
    Reloj reloj_;
    QString nLog_;
    int abierto_ = -1;
    // The last line could not be written, and the user has been told.
    bool fallando_ = false;
};

// While one lives, the log file stays open and each GuardaLog line is one write: a cycle that
// refuses thousands of keys logs each one as it comes, still written the moment it is logged. A log
// file that cannot be opened here is left to each GuardaLog, which says why.
class LogAbierto {
public:
    explicit LogAbierto(Bitacora& bitacora);
    ~LogAbierto();
    LogAbierto(const LogAbierto&) = delete;
    LogAbierto& operator=(const LogAbierto&) = delete;

private:
    Bitacora& bitacora_;
    int fd_ = -1;
};

}  // namespace zelvanto
