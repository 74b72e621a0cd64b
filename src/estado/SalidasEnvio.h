#pragma once

#include "estado/RegistroEnvios.h"
#include "estado/ValoresEstado.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;

// What one send did to one scale: what it was sent and how it answered. Cycles and rounds record it
// the same way (SalidasEnvio::registra).
struct SalidaBascula {
    QString direccion;  // "address:port"
    EnvioBascula envio = EnvioBascula::Completo;
    // How it answered; none when it needed nothing this time and was not contacted.
    std::optional<ResultadoBascula> resultado;

    bool bien() const { return !resultado || resultado->estado == EstadoBascula::Ok; }
};

// What recording one send found worth saying.
struct SalidasRegistradas {
    // The scales whose state (good, or the kind of failure) is not the one they had.
    std::vector<EstadoDeBascula> cambiadas;
    // Answered with fewer items than the record: replaced or wiped, each owes a whole send.
    std::vector<QString> cortas;
    // Still fewer after a whole send: a scale that cannot keep every line. Named once; it is sent
    // what changes from now on, until it holds another number of items.
    std::vector<QString> cortasTrasCompleto;
};

// What each scale became after a send, on the tool's store: its state (last attempt, last good
// send, failures in a row, error), the generation of the record it holds, its last whole send, and
// the sends under way. Every failure throws Error.
class SalidasEnvio {
public:
    explicit SalidasEnvio(AlmacenLocal& almacen) : almacen_(almacen) {}

    // The scales of `direcciones` are being sent generation `generacion` by process `proceso`:
    // until their outcome is recorded they are not behind the record.
    void empiezan(const std::vector<QString>& direcciones, qint64 generacion, qint64 proceso, const QDateTime& momento);
    // A send's outcomes at `momento`, in one transaction. Each scale that answered well (or needed
    // nothing) holds `generacion` of the record of `lineas` lines; with none, what it holds is not
    // known and only the states are kept. A generation never goes back. A scale that answered with
    // fewer items than the record owes a whole send, unless a whole send already left it with as
    // many as it says now. A scale the send did not reach keeps its state; one no longer in
    // `listadas` left the scale list and is forgotten.
    SalidasRegistradas registra(const std::vector<SalidaBascula>& salidas, std::optional<qint64> generacion,
                                qint64 lineas, const QStringList& listadas, const QDateTime& momento);
    // The sends under way that anyone left (a sender that died in the middle): over.
    void olvidaEnCurso();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
