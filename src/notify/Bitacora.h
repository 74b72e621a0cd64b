#pragma once

#include "platform/CodigoAnsi.h"
#include "platform/Errores.h"
#include "platform/FormatosRegionales.h"
#include "platform/Rutas.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace zelvanto {

// The log file "ZelvantoLog.txt" under the logs folder and the start-up log "LogZelvanto.text" in
// the working folder. Each call opens, writes and closes its file; a link in a log's place is
// refused, never followed.
class Bitacora {
public:
    using Reloj = std::function<QDateTime()>;

    Bitacora(RutasDravonquil rutas, FormatosRegionales formatos, const CodigoAnsi& codigo,
             Reloj reloj = &QDateTime::currentDateTime);

    // Appends one time-stamped line to the log file; throws ErrorEntradaSalida on failure.
    void GuardaLog(const QString& mensaje) const;
    // Appends one line to the start-up log; never throws.
    void Log(const QString& S);

    QString archivoLog() const;
    // Name of the start-up log, set by the first Log call.
    const QString& nLog() const { return nLog_; }
    // Called before the start-up log is written (the window repaints itself).
    std::function<void()> repinta;

private:
    RutasDravonquil rutas_;
    FormatosRegionales formatos_;
    const CodigoAnsi& codigo_;
    Reloj reloj_;
    QString nLog_;
};

}  // namespace zelvanto
