/*
 * Sorts recorded cycles into one slot per calendar day, by the date each cycle started, and
 * derives the day's counts and average duration. ConFallas picks the counter a cycle goes to;
 * durations add up in a parallel vector and are averaged after the last cycle.
 */
#include "estado/ResumenHistorial.h"

#include <algorithm>

namespace zelvanto {

bool ConFallas(const CicloRegistrado& c)
{
    return !c.exitoso() || std::any_of(c.basculas.cbegin(), c.basculas.cend(),
                                       [](const ResultadoBascula& b) { return b.estado != EstadoBascula::Ok; });
}

std::vector<DiaHistorial> ResumenPorDia(const std::vector<CicloRegistrado>& ciclos, const QDate& hasta, int dias)
{
    // A negative `dias` is raised to 0 before the cast, which would otherwise wrap it to a huge
    // size.
    std::vector<DiaHistorial> r(static_cast<std::size_t>(std::max(dias, 0)));
    std::vector<qint64> ms(r.size(), 0);
    // With 7 days ending on June 10 the shift is 1 - 7 = -6, so index 0 is June 4 and index 6 is
    // June 10.
    const QDate primero = hasta.addDays(1 - static_cast<qint64>(r.size()));
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i].dia = primero.addDays(static_cast<qint64>(i));
    }
    for (const CicloRegistrado& c : ciclos) {
        const qint64 i = primero.daysTo(c.inicio.date());
        if (i < 0 || i >= static_cast<qint64>(r.size())) {
            continue;
        }
        DiaHistorial& d = r[static_cast<std::size_t>(i)];
        ++(ConFallas(c) ? d.conFallas : d.sinFallas);
        ms[static_cast<std::size_t>(i)] += c.duracionMs;
    }
    for (std::size_t i = 0; i < r.size(); ++i) {
        const int n = r[i].sinFallas + r[i].conFallas;
        r[i].segundosPromedio = n > 0 ? static_cast<double>(ms[i]) / 1000.0 / n : 0.0;
    }
    return r;
}

}  // namespace zelvanto
