/*
 * Shows the send history as a table of cycles above a chart of cycles and average seconds per day.
 * The constructor builds the empty widgets once, and muestra refills both from the list it is
 * given, so it needs the whole list each time. muestraError only puts a notice on top and leaves
 * the last contents in place. The helpers before the class turn one cycle into its short cell text
 * and its longer tooltip.
 */
#include "shell/PaginaHistorial.h"

#include "estado/ResumenHistorial.h"
#include "estado/TextosBasculas.h"
#include "platform/FormatosRegionales.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace zelvanto {

namespace {

// Green and red mean without and with failures in the table as in the chart; blue is the time
// line.
const QColor kVerde(0x4c, 0xaf, 0x50);
const QColor kRojo(0xe5, 0x39, 0x35);
const QColor kAzul(0x1e, 0x5a, 0xa8);

// Only EstadoBascula::Ok counts as good: four scales with three of them Ok give "3 de 4", and a
// cycle with no scales gives "-".
QString Basculas(const CicloRegistrado& c)
{
    if (c.basculas.empty()) {
        return QStringLiteral("-");
    }
    const auto bien = std::count_if(c.basculas.cbegin(), c.basculas.cend(),
                                    [](const ResultadoBascula& b) { return b.estado == EstadoBascula::Ok; });
    return QStringLiteral("%1 de %2").arg(bien).arg(c.basculas.size());
}

// All a row has no room for.
QString Detalle(const CicloRegistrado& c)
{
    // Whole here what the row may show cut.
    QString texto =
        QStringLiteral("Origen: %1.\n%2 artículos leídos, %3 enviados, %4 rechazados.")
            .arg(NombreDeOrigen(c.origen), ConMiles(c.leidos), ConMiles(c.enviados), ConMiles(c.rechazados));
    // NoHizoFalta adds no line, so the tooltip speaks of the mail only for the other outcomes.
    switch (c.correo) {
        case FinCorreo::Enviado:
            texto += QStringLiteral("\nCorreo de claves rechazadas: enviado.");
            break;
        case FinCorreo::Fallido:
            texto += QStringLiteral("\nCorreo de claves rechazadas: no se pudo enviar.");
            break;
        case FinCorreo::SinCorreo:
            texto += QStringLiteral("\nCorreo de claves rechazadas: no hay correo configurado.");
            break;
        case FinCorreo::Repetido:
            texto += QStringLiteral("\nCorreo de claves rechazadas: la misma lista ya se había enviado.");
            break;
        case FinCorreo::NoHizoFalta:
            break;
    }
    // One line per scale: its entrada if it has one, the address, the state, and the detail in
    // parentheses when there is one.
    for (const ResultadoBascula& b : c.basculas) {
        texto += u'\n' + (b.entrada.isEmpty() ? QString() : b.entrada + u' ') + b.direccion() + QStringLiteral(": ") +
                 NombreDeEstado(b.estado) + (b.detalle.isEmpty() ? QString() : QStringLiteral(" (") + b.detalle + u')');
    }
    return texto;
}

}  // namespace

PaginaHistorial::PaginaHistorial(QWidget* padre) : QWidget(padre)
{
    aviso_ = new QLabel;
    aviso_->setWordWrap(true);
    aviso_->hide();
    // The header labels, the stretched sections below and the cells in llenaTabla all go by the
    // same column positions; a column moved or added has to change in each of them.
    tabla_ = new QTableWidget(0, 7);
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Inicio"), QStringLiteral("Origen"), QStringLiteral("Tipo"),
                                       QStringLiteral("Duración"), QStringLiteral("Enviados"),
                                       QStringLiteral("Resultado"), QStringLiteral("Básculas")});
    tabla_->verticalHeader()->hide();
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column as wide as what it holds, but the origin and the scales' summary: they share what
    // is left and are cut, whole in the row's tooltip, so that the result always shows.
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabla_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tabla_->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    tabla_->setWordWrap(false);

    auto* grafica = new QChart;
    grafica->legend()->setAlignment(Qt::AlignBottom);
    grafica->setMargins(QMargins(2, 2, 2, 2));
    grafica_ = new QChartView(grafica);
    grafica_->setRenderHint(QPainter::Antialiasing);
    grafica_->setMinimumHeight(160);

    auto* division = new QSplitter(Qt::Vertical);
    division->addWidget(tabla_);
    division->addWidget(grafica_);
    division->setStretchFactor(0, 1);
    division->setStretchFactor(1, 2);
    // The layout gives this page the notice and the splitter, which already owns the table and the
    // chart view, so the widgets made above without a parent are deleted with the page.
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(aviso_);
    capa->addWidget(division);
}

void PaginaHistorial::muestraError(const QString& texto)
{
    aviso_->setText(QStringLiteral("No se pudo leer el historial de envíos: ") + texto);
    aviso_->show();
}

void PaginaHistorial::muestra(const std::vector<CicloRegistrado>& ciclos, const QDate& hoy)
{
    // A notice left by an earlier failed reading no longer applies.
    aviso_->hide();
    llenaTabla(ciclos);
    llenaGrafica(ciclos, hoy);
}

void PaginaHistorial::llenaTabla(const std::vector<CicloRegistrado>& ciclos)
{
    // Sized before filling, because setItem needs an existing row. Rows beyond the new count go
    // with their items, and an empty list leaves just the header.
    tabla_->setRowCount(static_cast<int>(ciclos.size()));
    int fila = 0;
    // The newest first: what a person looks for.
    for (auto c = ciclos.crbegin(); c != ciclos.crend(); ++c, ++fila) {
        // In the order of the header labels. The duration is rounded to tenths of a second: 1540
        // ms reads "1.5 s".
        const QStringList celdas{
            c->inicio.toString(QStringLiteral("dd/MM HH:mm")),
            NombreDeOrigen(c->origen),
            c->completo ? QStringLiteral("completo") : QStringLiteral("cambios"),
            QStringLiteral("%1 s").arg(static_cast<double>(c->duracionMs) / 1000.0, 0, 'f', 1),
            ConMiles(c->enviados),
            NombreDeFin(c->fin),
            Basculas(*c),
        };
        const QString detalle = Detalle(*c);
        for (int col = 0; col < celdas.size(); ++col) {
            auto* celda = new QTableWidgetItem(celdas[col]);
            celda->setToolTip(detalle);
            // The result and the scales' summary take their colour from ConFallas, so both cells
            // of a row always agree.
            if (col == 5 || col == 6) {
                celda->setForeground(ConFallas(*c) ? kRojo : kVerde.darker(130));
            }
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // leaves none behind.
            tabla_->setItem(fila, col, celda);
        }
    }
}

void PaginaHistorial::llenaGrafica(const std::vector<CicloRegistrado>& ciclos, const QDate& hoy)
{
    const std::vector<DiaHistorial> dias = ResumenPorDia(ciclos, hoy, kDiasGrafica);
    QChart* g = grafica_->chart();
    // removeAllSeries deletes the old series with their bar sets, but removeAxis hands the axis
    // back to the caller, hence the delete. axes() returns a list of its own, which stays valid
    // while the chart's axes are removed.
    g->removeAllSeries();
    for (QAbstractAxis* eje : g->axes()) {
        g->removeAxis(eje);
        delete eje;
    }
    auto* sinFallas = new QBarSet(QStringLiteral("Ciclos sin fallas"));
    auto* conFallas = new QBarSet(QStringLiteral("Ciclos con fallas"));
    sinFallas->setColor(kVerde);
    conFallas->setColor(kRojo);
    auto* tiempo = new QLineSeries;
    // Its seconds on the right-hand axis, which the legend names.
    tiempo->setName(QStringLiteral("Tiempo promedio (s, eje derecho)"));
    tiempo->setColor(kAzul);
    QStringList etiquetas;
    // Both maxima start at 1 so that days without cycles still give the axes a height; with maximo
    // at 0, paso below would be 0 and the divisions by it would fail.
    int maximo = 1;
    double maximoSegundos = 1.0;
    for (std::size_t i = 0; i < dias.size(); ++i) {
        const DiaHistorial& d = dias[i];
        *sinFallas << d.sinFallas;
        *conFallas << d.conFallas;
        // The x value is the day's position, not its date: bar categories are centred on 0, 1, 2
        // and so on, which puts each point over its own bar.
        tiempo->append(static_cast<double>(i), d.segundosPromedio);
        // The day of the month; the axis' title says which month.
        etiquetas << QString::number(d.dia.day());
        // The two sets are stacked, so a bar is as tall as their sum.
        maximo = std::max(maximo, d.sinFallas + d.conFallas);
        maximoSegundos = std::max(maximoSegundos, d.segundosPromedio);
    }
    auto* barras = new QStackedBarSeries;
    barras->append(sinFallas);
    barras->append(conFallas);
    g->addSeries(barras);
    g->addSeries(tiempo);

    auto* ejeDias = new QBarCategoryAxis;
    ejeDias->append(etiquetas);
    // Upright, thirty of them fit a narrow window whole.
    ejeDias->setLabelsAngle(-90);
    ejeDias->setTruncateLabels(false);
    ejeDias->setTitleText(QStringLiteral("Día (últimos %1 días, hasta el %2)")
                              .arg(kDiasGrafica)
                              .arg(hoy.toString(QStringLiteral("dd/MM/yyyy"))));
    auto* ejeCiclos = new QValueAxis;
    // Whole steps, at most five of them.
    const int paso = (maximo + 4) / 5;
    // The top is the first multiple of paso that reaches maximo. With 11 cycles paso is 15 / 5 = 3
    // and tope is 13 / 3 * 3 = 12 in whole division, which gives the marks 0, 3, 6, 9 and 12.
    const int tope = (maximo + paso - 1) / paso * paso;
    ejeCiclos->setRange(0, tope);
    ejeCiclos->setLabelFormat(QStringLiteral("%d"));
    // One mark more than there are steps, since both ends of the axis carry one.
    ejeCiclos->setTickCount(tope / paso + 1);
    ejeCiclos->setTitleText(QStringLiteral("Ciclos"));
    auto* ejeSegundos = new QValueAxis;
    // Rounded up to a whole second, so the slowest day stays inside: 2.3 gives an axis up to 3.
    ejeSegundos->setRange(0, std::ceil(maximoSegundos));
    ejeSegundos->setLabelFormat(QStringLiteral("%.1f"));
    g->addAxis(ejeDias, Qt::AlignBottom);
    g->addAxis(ejeCiclos, Qt::AlignLeft);
    g->addAxis(ejeSegundos, Qt::AlignRight);
    // A series can be attached only to an axis of the same chart, so this comes after addSeries
    // and addAxis. Bars and line share the days but keep separate vertical scales, since cycles
    // and seconds do not compare.
    barras->attachAxis(ejeDias);
    barras->attachAxis(ejeCiclos);
    tiempo->attachAxis(ejeDias);
    tiempo->attachAxis(ejeSegundos);
}

}  // namespace zelvanto
