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

QString Columnas(const QStringList& celdas, const std::vector<int>& anchos)
{
    QString linea = QStringLiteral("  ");
    for (qsizetype i = 0; i < celdas.size(); ++i) {
        linea += i + 1 < celdas.size() ? celdas[i].leftJustified(anchos[static_cast<std::size_t>(i)] + 2) : celdas[i];
    }
    return linea.trimmed().isEmpty() ? QString() : linea + u'\n';
}

QString TablaBasculas(const std::vector<EstadoDeBascula>& basculas)
{
    std::vector<QStringList> filas{{QStringLiteral("Entrada"), QStringLiteral("Dirección"), QStringLiteral("Estado"),
                                    QStringLiteral("Último envío bueno"), QStringLiteral("Fallos seguidos"),
                                    QStringLiteral("Artículos")}};
    for (const EstadoDeBascula& b : basculas) {
        filas.push_back({b.entrada, b.direccion, NombreDeEstado(b.estado), Momento(b.ultimoExito),
                         QString::number(b.fallosSeguidos),
                         b.articulos ? ConMiles(*b.articulos) : QStringLiteral("-")});
    }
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
        return QStringLiteral("Escucha de cambios de precio: sin datos; ningún programa ha escuchado aquí.\n");
    }
    const EstadoEscucha& e = *l.escucha;
    if (!l.procesoEscuchaVivo) {
        return QStringLiteral("Escucha de cambios de precio: detenida; el proceso %1 que escuchaba ya no corre.\n")
            .arg(e.proceso);
    }
    if (e.escuchando) {
        return QStringLiteral("Escucha de cambios de precio: activa desde %1 (proceso %2).\n")
            .arg(Momento(e.desde))
            .arg(e.proceso);
    }
    return QStringLiteral("Escucha de cambios de precio: sin escuchar desde %1 (proceso %2): %3\n")
        .arg(Momento(e.desde))
        .arg(e.proceso)
        .arg(e.motivo);
}

}  // namespace

InformeEstado EvaluaEstado(const LecturaEstado& l, const QDateTime& ahora, std::chrono::hours maximoSinCiclo)
{
    InformeEstado r;
    QStringList fallan;
    for (const EstadoDeBascula& b : l.basculas) {
        if (b.estado != EstadoBascula::Ok) {
            fallan.append(b.entrada.isEmpty() ? b.direccion : b.entrada);
        }
    }
    r.texto = l.basculas.empty() ? QStringLiteral("Básculas: ningún envío ha llegado todavía a la librería.\n")
                                 : QStringLiteral("Básculas:\n") + TablaBasculas(l.basculas);
    r.texto += l.ultimoCiclo ? LineaCiclo(*l.ultimoCiclo) : QStringLiteral("Último ciclo: ninguno.\n");
    r.texto += LineaEscucha(l);

    const bool escucha = l.escucha && l.escucha->escuchando && l.procesoEscuchaVivo;
    const qint64 horas = maximoSinCiclo.count();
    QString veredicto;
    if (!l.ultimoCiclo) {
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: no hay ningún ciclo registrado.");
    } else if (l.ultimoCiclo->inicio.secsTo(ahora) > horas * 3600) {
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: ningún ciclo en las últimas %1 horas.").arg(horas);
    } else if (!l.basculas.empty() && fallan.size() == static_cast<qsizetype>(l.basculas.size())) {
        r.salida = kEstadoCritico;
        veredicto = QStringLiteral("CRÍTICO: ninguna báscula recibió su último envío.");
    } else if (!fallan.isEmpty()) {
        r.salida = kEstadoAviso;
        veredicto = QStringLiteral("AVISO: %1 de %2 básculas fallan: %3.")
                        .arg(fallan.size())
                        .arg(l.basculas.size())
                        .arg(fallan.join(QStringLiteral(", ")));
    } else if (l.ultimoCiclo->fin == FinCiclo::Fallo || l.ultimoCiclo->fin == FinCiclo::SinLista) {
        r.salida = kEstadoAviso;
        veredicto = QStringLiteral("AVISO: el último ciclo terminó con \"%1\".").arg(NombreDeFin(l.ultimoCiclo->fin));
    } else if (!escucha) {
        r.salida = kEstadoAviso;
        veredicto = QStringLiteral("AVISO: nadie escucha los cambios de precio.");
    } else {
        veredicto = QStringLiteral("BIEN: todas las básculas recibieron su último envío.");
    }
    r.texto += veredicto + u'\n';
    return r;
}

}  // namespace zelvanto
