/*
 * Turns the text of a results file into one outcome per scale, and an outcome back into a line or
 * a name. LeeLineasResultados decodes the file into lines; ResultadosPorBascula then tries the
 * detailed lines and, when they are absent or one does not read, falls back to the first line
 * matched against the listed addresses. The two sources are never mixed in one answer.
 * LineaDeResultado writes the six tab-separated fields that LineaDeBascula reads, so the two must
 * change together.
 */
#include "dispatch/ResultadosBasculas.h"

#include "platform/CodigoAnsi.h"

#include <QFile>

#include <algorithm>

namespace zelvanto {

namespace {

// The most lines of a results file worth reading: the scale list holds 999 at most.
constexpr qsizetype kLineasMaximas = 1000;

// Negative numbers count as unreadable, like "" or "abc", so callers need a single test.
std::optional<qint64> Entero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

// A scale's line as the library writes it; none when any field does not read.
std::optional<ResultadoBascula> LineaDeBascula(const QString& linea)
{
    // In order: entry, IP, port, state code, article count or detail, milliseconds. The split
    // keeps empty parts, so an empty detail still counts towards the six.
    const QStringList c = linea.split(u'\t');
    if (c.size() != 6) {
        return std::nullopt;
    }
    ResultadoBascula r;
    r.entrada = c[0];
    r.ip = c[1];
    const std::optional<qint64> puerto = Entero(c[2]);
    const std::optional<EstadoBascula> estado = EstadoDeCodigo(c[3]);
    r.ms = Entero(c[5]);
    // A library's line never says "FALLIDA": that is what the first line alone tells.
    if (r.entrada.isEmpty() || !puerto || *puerto > 65535 || !estado || *estado == EstadoBascula::Fallida || !r.ms) {
        return std::nullopt;
    }
    r.puerto = static_cast<int>(*puerto);
    r.estado = *estado;
    // The state decides what the fifth field means: a count that must read as a number for Ok,
    // free text otherwise.
    if (r.estado == EstadoBascula::Ok) {
        r.articulos = Entero(c[4]);
        if (!r.articulos) {
            return std::nullopt;
        }
    } else {
        r.detalle = c[4];
    }
    return r;
}

// All or nothing: one bad line discards those already read, since a partial list would pass for
// the whole. Index 0 is the summary line, and blank lines are skipped.
std::optional<std::vector<ResultadoBascula>> DeLasLineas(const QStringList& lineas)
{
    std::vector<ResultadoBascula> r;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        if (lineas[i].isEmpty()) {
            continue;
        }
        std::optional<ResultadoBascula> b = LineaDeBascula(lineas[i]);
        if (!b) {
            return std::nullopt;
        }
        r.push_back(std::move(*b));
    }
    if (r.empty()) {
        return std::nullopt;
    }
    return r;
}

// With "a:1", "b:2" and "c:3" listed, the first line "b:2" fails only the second. "timeout" names
// none of them, so all three fail. Each failed scale carries the whole first line as its detail.
std::vector<ResultadoBascula> DeLaPrimera(const QString& primera, const QStringList& direcciones)
{
    const bool ok = primera == QStringLiteral("OK");
    const QStringList nombradas = ok ? QStringList() : primera.split(QStringLiteral(", "));
    const bool nombraAlguna =
        std::any_of(direcciones.begin(), direcciones.end(), [&](const QString& d) { return nombradas.contains(d); });
    std::vector<ResultadoBascula> r;
    for (const QString& d : direcciones) {
        ResultadoBascula b;
        // Without a colon the index is -1: left(-1) returns the whole text as the IP, and the port
        // is 0.
        const qsizetype dosPuntos = d.lastIndexOf(u':');
        b.ip = d.left(dosPuntos);
        b.puerto = dosPuntos < 0 ? 0 : d.mid(dosPuntos + 1).toInt();
        const bool fallo = !ok && (!nombraAlguna || nombradas.contains(d));
        b.estado = fallo ? EstadoBascula::Fallida : EstadoBascula::Ok;
        if (fallo) {
            b.detalle = primera;
        }
        r.push_back(std::move(b));
    }
    return r;
}

}  // namespace

std::vector<ResultadoBascula> ResultadosPorBascula(const QStringList& lineas, const QStringList& direcciones)
{
    // value(0) gives an empty string for an empty list, so no lines and a blank first line end the
    // same way.
    const QString primera = lineas.value(0);
    if (primera.isEmpty() || primera == QStringLiteral("No commL.dll")) {
        return {};
    }
    if (std::optional<std::vector<ResultadoBascula>> r = DeLasLineas(lineas)) {
        return std::move(*r);
    }
    return DeLaPrimera(primera, direcciones);
}

QString LineaDeResultado(const ResultadoBascula& r)
{
    // As the library writes a field: a tab or a line break would cut the line.
    const auto campo = [](QString t) { return t.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' '); };
    // A missing count or time is written as 0, because an empty field would not read back as a
    // number.
    const QString detalle = r.estado == EstadoBascula::Ok ? QString::number(r.articulos.value_or(0)) : campo(r.detalle);
    return QStringList{campo(r.entrada),         campo(r.ip), QString::number(r.puerto),
                       CodigoDeEstado(r.estado), detalle,     QString::number(r.ms.value_or(0))}
        .join(u'\t');
}

QString NombreEnResultados(const ResultadoBascula& r)
{
    return r.estado == EstadoBascula::NoValida ? r.entrada + QStringLiteral(" (") + r.detalle + u')' : r.direccion();
}

std::optional<QStringList> LeeLineasResultados(const QString& ruta, const CodigoAnsi& codigo)
{
    QFile f(ruta);
    // An empty file that opens gives an empty list, not none.
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringList lineas;
    while (!f.atEnd() && lineas.size() < kLineasMaximas) {
        QByteArray l = f.readLine();
        // Up to the line break, as the first line is read.
        const qsizetype fin = l.indexOf('\r') >= 0 ? l.indexOf('\r') : l.indexOf('\n');
        if (fin >= 0) {
            l.truncate(fin);
        }
        lineas.append(codigo.decodifica(l));
    }
    return lineas;
}

}  // namespace zelvanto
