/*
 * Turns one reading of the store into a report for a person and an exit code. EvaluaEstado sorts
 * the scales by the judgement of JuzgaBascula, writes the scale table, the last cycle and the
 * listening line, and ends with a single verdict. The verdict comes from a chain of conditions
 * where the first that holds wins, so their order is their priority. The table uses the same
 * judgement, so the two agree. The current time comes in as an argument.
 */
#include "estado/InformeEstado.h"

#include "estado/TextosBasculas.h"
#include "platform/FormatosRegionales.h"

#include <algorithm>

namespace zelvanto {

namespace {

QString Momento(const QDateTime& m)
{
    return m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("nunca");
}

// Pads every cell but the last to its column's width plus two, so lines carry no trailing blanks:
// in a column 7 wide, "B1" is filled up to 9 characters. anchos needs an entry for each padded
// cell. A row of nothing but blanks gives no line at all.
QString Columnas(const QStringList& celdas, const std::vector<int>& anchos)
{
    QString linea = QStringLiteral("  ");
    for (qsizetype i = 0; i < celdas.size(); ++i) {
        linea += i + 1 < celdas.size() ? celdas[i].leftJustified(anchos[static_cast<std::size_t>(i)] + 2) : celdas[i];
    }
    return linea.trimmed().isEmpty() ? QString() : linea + u'\n';
}

QString TablaBasculas(const LecturaEstado& l)
{
    const std::vector<EstadoDeBascula>& basculas = l.basculas;
    // The headings are row 0, so they count towards the widths and each scale sits one row further
    // down than in basculas.
    std::vector<QStringList> filas{{QStringLiteral("Entrada"), QStringLiteral("Dirección"), QStringLiteral("Estado"),
                                    QStringLiteral("Último envío bueno"), QStringLiteral("Fallos seguidos"),
                                    QStringLiteral("Artículos")}};
    for (const EstadoDeBascula& b : basculas) {
        filas.push_back({b.entrada, b.direccion, NombreDeJuicio(JuzgaBascula(l, b), b), Momento(b.ultimoExito),
                         QString::number(b.fallosSeguidos),
                         b.articulos ? ConMiles(*b.articulos) : QStringLiteral("-")});
    }
    // Sized by the heading row and indexed by every other, so a column added to one must be added
    // to both.
    std::vector<int> anchos(filas.front().size(), 0);
    for (const QStringList& f : filas) {
        for (qsizetype i = 0; i < f.size(); ++i) {
            anchos[static_cast<std::size_t>(i)] =
                std::max(anchos[static_cast<std::size_t>(i)], static_cast<int>(f[i].size()));
        }
    }
    QString texto;
    for (std::size_t i = 0; i < filas.size(); ++i) {
        texto += Columnas(filas[i], anchos);
        // Row i belongs to scale i - 1; the heading row has none and is skipped. The error goes on
        // a line of its own, where its length does not widen a column.
        if (i > 0 && !basculas[i - 1].ultimoError.isEmpty()) {
            texto += QStringLiteral("      último error: ") + basculas[i - 1].ultimoError + u'\n';
        }
    }
    return texto;
}

QString LineaCiclo(const CicloRegistrado& c)
{
    return QStringLiteral("Último ciclo: %1, por %2, %3, %4 s: %5 (%6 leídos, %7 enviados, %8 rechazados).\n")
        .arg(c.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), NombreDeOrigen(c.origen),
             c.completo ? QStringLiteral("envío completo") : QStringLiteral("solo cambios"),
             QString::number(static_cast<double>(c.duracionMs) / 1000.0, 'f', 1), NombreDeFin(c.fin),
             ConMiles(c.leidos), ConMiles(c.enviados), ConMiles(c.rechazados));
}

QString LineaEscucha(const LecturaEstado& l)
{
    if (!l.escucha) {
        return QStringLiteral(
            "Escucha de cambios de precio: ningún programa ha escuchado aquí; se juzgan solo los ciclos.\n");
    }
    const EstadoEscucha& e = *l.escucha;
    // Asked before the stored flag, which can still say listening after its process has ended.
    if (!l.procesoEscuchaVivo) {
        return QStringLiteral("Escucha de cambios de precio: detenida; el proceso %1 que escuchaba ya no corre.\n")
            .arg(e.proceso);
    }
    if (e.escuchando) {
        return QStringLiteral("Escucha de cambios de precio: activa desde %1 (proceso %2, última señal %3).\n")
            .arg(Momento(e.desde))
            .arg(e.proceso)
            .arg(Momento(e.latido));
    }
    // Chained arg calls fill the lowest place left, so the free text of the reason goes in last; a
    // percent mark and digit in it cannot take a later value.
    return QStringLiteral("Escucha de cambios de precio: sin escuchar desde %1 (proceso %2): %3\n")
        .arg(Momento(e.desde))
        .arg(e.proceso)
        .arg(e.motivo);
}

}  // namespace

InformeEstado EvaluaEstado(const LecturaEstado& l, const QDateTime& ahora, std::chrono::hours maximoSinCiclo)
{
    InformeEstado r;
    // Each scale lands in at most one of these lists, which both choose the verdict and supply the
    // names in it.
    QStringList fallan;
    QStringList faltan;
    QStringList noCaben;
    for (const EstadoDeBascula& b : l.basculas) {
        const QString nombre = b.entrada.isEmpty() ? b.direccion : b.entrada;
        // A missing count is shown as 0: 180 articles against a record of 200 lines gives "180 de
        // 200".
        const QString cuantos =
            QStringLiteral("%1 de %2").arg(ConMiles(b.articulos.value_or(0)), ConMiles(l.lineasRegistro.value_or(0)));
        switch (JuzgaBascula(l, b)) {
            case JuicioBascula::Falla:
                fallan.append(nombre);
                break;
            case JuicioBascula::TieneMenos:
                faltan.append(QStringLiteral("%1 (tiene %2 artículos)").arg(nombre, cuantos));
                break;
            case JuicioBascula::LeFalta:
                faltan.append(nombre + QStringLiteral(" (le falta lo último)"));
                break;
            case JuicioBascula::NoLeCaben:
                noCaben.append(QStringLiteral("%1 (tiene %2 artículos)").arg(nombre, cuantos));
                break;
            // A scale that is up to date or being sent to right now is nothing to warn about.
            case JuicioBascula::AlDia:
            case JuicioBascula::Recibiendo:
                break;
        }
    }
    r.texto = l.basculas.empty() ? QStringLiteral("Básculas: ningún envío ha llegado todavía a la librería.\n")
                                 : QStringLiteral("Básculas:\n") + TablaBasculas(l);
    r.texto += l.ultimoCiclo ? LineaCiclo(*l.ultimoCiclo) : QStringLiteral("Último ciclo: ninguno.\n");
    r.texto += LineaEscucha(l);

    const bool vivo = l.escucha && l.procesoEscuchaVivo;
    const bool escucha = vivo && l.escucha->escuchando;
    // Without a valid last signal, the moment the listening state began stands in for it, so a
    // process that has given none is still measured.
    const QDateTime latido = l.escucha && l.escucha->latido.isValid() ? l.escucha->latido
                             : l.escucha                              ? l.escucha->desde
                                                                      : QDateTime();
    const qint64 horas = maximoSinCiclo.count();
    QString veredicto;
    // Sets the exit code and the text together, so that a warning cannot have one without the
    // other.
    const auto aviso = [&r, &veredicto](const QString& texto) {
        r.salida = kEstadoAviso;
        veredicto = QStringLiteral("AVISO: ");
        veredicto += texto;
    };
    // A reading without the free space skips this check rather than failing it. The division below
    // drops the fraction, so just under 2 MB is shown as 1.
    if (l.libreBytes && *l.libreBytes < kLibreMinimo) {
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral(
                        "CRÍTICO: quedan %1 MB libres en el disco de la carpeta de trabajo: los ciclos no "
                        "pueden escribir sus archivos.")
                        .arg(*l.libreBytes / (qint64{1024} * 1024));
    } else if (!l.ultimoCiclo) {
        // This branch also guards the ones after it, which use ultimoCiclo without asking again.
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: no hay ningún ciclo registrado.");
    } else if (l.ultimoCiclo->inicio.secsTo(ahora) > horas * 3600) {
        // Strictly more than the limit: with 26 hours, 93600 seconds still pass and 93601 do not.
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: ningún ciclo en las últimas %1 horas.").arg(horas);
    } else if (!l.basculas.empty() && fallan.size() == static_cast<qsizetype>(l.basculas.size())) {
        // The test for an empty list matters, as zero failures out of zero scales would otherwise
        // count as all of them failing.
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: ninguna báscula recibió su último envío.");
    } else if (!fallan.isEmpty()) {
        // From here on only the first kind of trouble is named; scales that merely lack something
        // are left to the table while others fail.
        aviso(QStringLiteral("%1 de %2 básculas fallan: %3.")
                  .arg(fallan.size())
                  .arg(l.basculas.size())
                  .arg(fallan.join(QStringLiteral(", "))));
    } else if (!faltan.isEmpty()) {
        aviso(QStringLiteral("%1 de %2 básculas no tienen lo último; lo recibirán solas: %3.")
                  .arg(faltan.size())
                  .arg(l.basculas.size())
                  .arg(faltan.join(QStringLiteral(", "))));
    } else if (!noCaben.isEmpty()) {
        aviso(QStringLiteral("%1 de %2 básculas tienen menos artículos tras un envío completo: no les caben todos; "
                             "reciben solo los cambios: %3.")
                  .arg(noCaben.size())
                  .arg(l.basculas.size())
                  .arg(noCaben.join(QStringLiteral(", "))));
    } else if (l.ultimoCiclo->fin == FinCiclo::Fallo || l.ultimoCiclo->fin == FinCiclo::SinLista ||
               l.ultimoCiclo->fin == FinCiclo::ErrorBascula) {
        // Reached only when no scale is failing, behind or short of room, so the end of the cycle
        // itself is what remains to tell.
        aviso(QStringLiteral("el último ciclo terminó con \"%1\".").arg(NombreDeFin(l.ultimoCiclo->fin)));
    } else if (l.escucha && !escucha) {
        // Covers both a process that is gone and one that runs without listening. A store where no
        // program ever listened is not warned about, since escucha is then empty.
        aviso(QStringLiteral("nadie escucha los cambios de precio."));
    } else if (escucha && latido.isValid() && latido.secsTo(ahora) > kLatidoMaximoSeg) {
        // Here the process is alive and says it listens, but its last signal is older than
        // kLatidoMaximoSeg.
        aviso(QStringLiteral("el proceso %1 que escucha no da señales desde %2.")
                  .arg(l.escucha->proceso)
                  .arg(Momento(latido)));
    } else {
        // salida is not set on this path and keeps the value InformeEstado starts with.
        veredicto = QStringLiteral("BIEN: todas las básculas recibieron su último envío.");
    }
    r.texto += veredicto + u'\n';
    return r;
}

}  // namespace zelvanto
