#pragma once

#include "estado/ValoresEstado.h"

#include <QDate>

#include <vector>

namespace zelvanto {

// One day of the history's chart.
struct DiaHistorial {
    QDate dia;
    int sinFallas = 0;
    int conFallas = 0;            // the cycle failed, or some scale did not take its send
    double segundosPromedio = 0;  // of that day's cycles; 0 without any
    bool operator==(const DiaHistorial&) const = default;
};

// Whether something went wrong in the cycle: it failed, or a scale did not take the prices.
bool ConFallas(const CicloRegistrado& ciclo);

// The `dias` days that end on `hasta`, the oldest first, each with its cycles counted.
std::vector<DiaHistorial> ResumenPorDia(const std::vector<CicloRegistrado>& ciclos, const QDate& hasta, int dias);

}  // namespace zelvanto
