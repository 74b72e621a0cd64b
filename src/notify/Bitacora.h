#pragma once

#include "platform/CodigoAnsi.h"
#include "platform/FormatosRegionales.h"
#include "platform/Rutas.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace zelvanto {

// A failed file operation of the log file, with the operating system's error code.
class ErrorEntradaSalida : public std::runtime_error {
public:
    ErrorEntradaSalida(int codigo, const QString& ruta);
    int codigo() const { return codigo_; }

private:
    int codigo_;
};

// The log file "ZelvantoLog.txt" under the logs folder and the start-up log "LogZelvanto.text" in
// the working folder. Each call opens, writes and closes its file.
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
