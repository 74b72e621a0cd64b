#pragma once

#include "estado/ValoresEstado.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;
class SentenciaSqlite;

// Every cycle of the last 90 days, on the tool's store. Every failure throws Error.
class HistorialCiclos {
public:
    static constexpr qint64 kDias = 90;
    // The days are counted back from the cycle this many cycles ago, or from the new one if earlier.
    static constexpr qint64 kMuestra = 200;

    explicit HistorialCiclos(AlmacenLocal& almacen) : almacen_(almacen) {}

    // One more cycle; those older than kDias before it, or before the cycle kMuestra cycles ago, go.
    void registra(const CicloRegistrado& ciclo);
    // The cycles that started at `desde` or later, the oldest first.
    std::vector<CicloRegistrado> ciclos(const QDateTime& desde);
    // The last one recorded.
    std::optional<CicloRegistrado> ultimo();

private:
    std::vector<CicloRegistrado> lee(SentenciaSqlite& q);

    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
