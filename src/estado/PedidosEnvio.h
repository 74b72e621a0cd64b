#pragma once

#include "estado/ValoresEstado.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;

// What the other programs of a working folder ask of the one that sends, on the tool's store: a send
// ("Enviar precios" on a desktop beside the service, --enviar), and a look at settings they saved.
// Only the sender sends: the others leave it word here and it reads it at its next look. Every
// failure throws Error.
class PedidosEnvio {
public:
    // Answered requests are kept this long, for the asker to read how they ended.
    static constexpr qint64 kDiasGuardados = 1;

    explicit PedidosEnvio(AlmacenLocal& almacen) : almacen_(almacen) {}

    // A send asked for by process `proceso`; its id.
    qint64 pide(OrigenCiclo origen, qint64 proceso, const QDateTime& momento);
    struct Pedido {
        qint64 id = 0;
        OrigenCiclo origen = OrigenCiclo::Boton;
    };
    // The sends asked for and not taken yet, the oldest first; taken now by whoever calls.
    std::vector<Pedido> toma(const QDateTime& momento);
    // The cycle that served them ended so.
    void atendidos(const std::vector<qint64>& ids, FinCiclo fin);
    // Where request `id` stands: none when there is no such request any more.
    struct Estado {
        bool tomado = false;
        std::optional<FinCiclo> fin;  // once served
    };
    std::optional<Estado> estado(qint64 id);
    // The asker sends by itself after all (the sender ended).
    void retira(qint64 id);

    // Process `proceso` saved the settings: the count of saves, one more.
    qint64 guardaronAjustes(qint64 proceso, const QDateTime& momento);
    // How many saves there were; 0 when none.
    qint64 ajustesGuardados();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
