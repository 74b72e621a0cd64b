#pragma once

#include "estado/ValoresEstado.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;

// Whether the price changes are heard, per process, on the tool's store, for whoever asks from
// another process: a process writes only its own state, so one that ends never marks another's
// listener stopped. Every failure throws Error.
class RegistroEscucha {
public:
    // A process that has said nothing for this long is forgotten.
    static constexpr qint64 kDiasOlvido = 30;

    explicit RegistroEscucha(AlmacenLocal& almacen) : almacen_(almacen) {}

    // The state of process `escucha.proceso`, with its sign of life.
    void registra(const EstadoEscucha& escucha);
    // The process is still alive at `momento`.
    void late(qint64 proceso, const QDateTime& momento);
    // Every process's last state, the most recent sign of life first.
    std::vector<EstadoEscucha> todas();
    // The most recent one.
    std::optional<EstadoEscucha> lee();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
