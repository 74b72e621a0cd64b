#pragma once

#include "estado/ValoresEstado.h"

#include <QDate>
#include <QWidget>

#include <vector>

class QChartView;
class QTableWidget;
class QLabel;

namespace zelvanto {

// The "Historial" tab: the recent cycles as a table, newest first, and a chart of the last 30
// days (cycles a day, those with failures apart, and the average cycle time).
class PaginaHistorial : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiasGrafica = 30;

    explicit PaginaHistorial(QWidget* padre = nullptr);

    // The cycles of the last 30 days, the oldest first, as the store gives them.
    void muestra(const std::vector<CicloRegistrado>& ciclos, const QDate& hoy);
    // The store could not be read: why, in place of the table.
    void muestraError(const QString& texto);

    QTableWidget* tabla() const { return tabla_; }
    QChartView* grafica() const { return grafica_; }

private:
    void llenaTabla(const std::vector<CicloRegistrado>& ciclos);
    void llenaGrafica(const std::vector<CicloRegistrado>& ciclos, const QDate& hoy);

    QLabel* aviso_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    QChartView* grafica_ = nullptr;
};

}  // namespace zelvanto
