#include "platform/FormatosRegionales.h"
#include "platform/Errores.h"

#include <stdexcept>

namespace zelvanto {

namespace {

QString dosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The first character of a format that is neither a field letter nor a quote.
QString separadorDe(const QString& formato, const QString& porOmision)
{
    for (const QChar c : formato) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) {
            return QString(c);
        }
    }
    return porOmision;
}

// Qt's long format carries the time zone ("t"), which a Windows long time format never has.
QString sinZonaHoraria(const QString& formato)
{
    QString resultado;
    bool entreComillas = false;
    for (const QChar c : formato) {
        if (c == u'\'') {
            entreComillas = !entreComillas;
        }
        if (!entreComillas && c == u't') {
            continue;
        }
        resultado.append(c);
    }
    return resultado.trimmed();
}

}  // namespace

FormatosRegionales FormatosRegionales::delSistema()
{
    FormatosRegionales f;
    f.locale = QLocale::system();
    f.separadorFecha = separadorDe(f.locale.dateFormat(QLocale::ShortFormat), f.separadorFecha);
    f.separadorHora = separadorDe(f.locale.timeFormat(QLocale::ShortFormat), f.separadorHora);
    const QString larga = sinZonaHoraria(f.locale.timeFormat(QLocale::LongFormat));
    if (!larga.isEmpty()) {
        f.horaLarga = larga;
    }
    // The C locale's "d/M/yy" is no shop's format: keep the day/month/year default there.
    if (f.locale.language() != QLocale::C) {
        f.fechaCorta = f.locale.dateFormat(QLocale::ShortFormat);
    }
    if (qEnvironmentVariableIsSet("ZELVANTO_FECHA_CORTA")) {
        f.fechaCorta = qEnvironmentVariable("ZELVANTO_FECHA_CORTA");
    }
    if (qEnvironmentVariableIsSet("ZELVANTO_SEP_FECHA")) {
        f.separadorFecha = qEnvironmentVariable("ZELVANTO_SEP_FECHA");
    }
    if (qEnvironmentVariableIsSet("ZELVANTO_SEP_HORA")) {
        f.separadorHora = qEnvironmentVariable("ZELVANTO_SEP_HORA");
    }
    if (qEnvironmentVariableIsSet("ZELVANTO_HORA_LARGA")) {
        f.horaLarga = qEnvironmentVariable("ZELVANTO_HORA_LARGA");
    }
    // Dates go into "|"-separated items lines: a format that writes a field separator or a line
    // break would shift every later field a scale reads.
    const QString muestra = f.fechaCortaDe(QDate(2000, 12, 31));
    if (muestra.contains(u'|') || muestra.contains(u'\r') || muestra.contains(u'\n')) {
        throw Error(QStringLiteral("El formato de fecha corta \"%1\" pone \"|\" o un salto de línea en las fechas")
                        .arg(f.fechaCorta),
                    QStringLiteral("ZELVANTO_FECHA_CORTA"));
    }
    return f;
}

QString FormatosRegionales::fechaHoraLog(const QDateTime& momento) const
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    return dosCifras(d.day()) + separadorFecha + dosCifras(d.month()) + separadorFecha +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + u' ' + dosCifras(t.hour()) + separadorHora +
           dosCifras(t.minute()) + u' ' + horaLargaDe(t);
}

QString FormatosRegionales::horaCorta(const QTime& hora) const
{
    return dosCifras(hora.hour()) + separadorHora + dosCifras(hora.minute()) + separadorHora + dosCifras(hora.second());
}

QString FormatosRegionales::fechaCortaDe(const QDate& fecha) const
{
    return locale.toString(fecha, fechaCorta);
}

QString FormatosRegionales::horaLargaDe(const QTime& hora) const
{
    return locale.toString(hora, horaLarga);
}

QString ConMiles(qint64 n)
{
    static const QLocale kMexico(QLocale::Spanish, QLocale::Mexico);
    return kMexico.toString(n);
}

}  // namespace zelvanto
