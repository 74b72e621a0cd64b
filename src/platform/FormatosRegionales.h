#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zelvanto {

// The user's regional date and time formats that the log files use.
struct FormatosRegionales {
    QString separadorFecha = QStringLiteral("/");
    QString separadorHora = QStringLiteral(":");
    // Long time format in Qt's notation (HH, hh, mm, ss, AP, ap).
    QString horaLarga = QStringLiteral("HH:mm:ss");
    // Short date format in Qt's notation (dd, MM, yyyy).
    QString fechaCorta = QStringLiteral("dd/MM/yyyy");
    // Supplies the AM/PM designators of the long time format.
    QLocale locale = QLocale::c();

    // From the system locale; ZELVANTO_SEP_FECHA, ZELVANTO_SEP_HORA, ZELVANTO_HORA_LARGA and
    // ZELVANTO_FECHA_CORTA override each part. Throws Error for a short date format
    // that would put "|", CR or LF in a date.
    static FormatosRegionales delSistema();

    // "dd/MM/yyyy hh:mm " followed by the long time, with the regional separators.
    QString fechaHoraLog(const QDateTime& momento) const;
    // "HH:MM:SS" with the regional time separator.
    QString horaCorta(const QTime& hora) const;
    // The time in the long time format.
    QString horaLargaDe(const QTime& hora) const;
    // The date in the short date format.
    QString fechaCortaDe(const QDate& fecha) const;
};

// A count as a shop reads it, whatever the machine's region: 5,012.
QString ConMiles(qint64 n);

}  // namespace zelvanto
