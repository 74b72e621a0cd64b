#pragma once

#include "estado/ValoresEstado.h"

#include <optional>

namespace zelvanto {

class AlmacenLocal;

// Whether the price changes are heard, on the tool's store, for whoever asks from another process.
// Every failure throws Error.
class RegistroEscucha {
public:
    explicit RegistroEscucha(AlmacenLocal& almacen) : almacen_(almacen) {}

    void registra(const EstadoEscucha& escucha);
    std::optional<EstadoEscucha> lee();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
