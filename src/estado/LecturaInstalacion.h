#pragma once

#include "estado/ValoresEstado.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;

// What the store of one installation says of it, read in one snapshot: the status check, its
// metrics and the window's scale grid all judge from this, by the same rules.
struct LecturaEstado {
    std::vector<EstadoDeBascula> basculas;
    std::optional<CicloRegistrado> ultimoCiclo;
    // The process to judge the listening by (one alive that listens, if any); none when no
    // process ever listened here (sends from a timer with --enviar).
    std::optional<EstadoEscucha> escucha;
    bool procesoEscuchaVivo = false;  // the process of `escucha` still runs
    // The scales ("address:port") that do not hold the last send's lines, and how many lines the
    // record holds.
    std::vector<QString> sinLoUltimo;
    std::optional<qint64> lineasRegistro;
    // The scales a living process is sending the record to now: they are not behind.
    QSet<QString> recibiendo;
    // The scales that keep fewer items than the record even after a whole send, with how many.
    QHash<QString, qint64> cortas;
    // Free space where the tool writes, when known.
    std::optional<qint64> libreBytes;
};

// The store as the status check reads it, in one snapshot. Throws when it cannot be read.
LecturaEstado LeeEstadoInstalacion(AlmacenLocal& almacen);

// How one scale is doing, judged from a reading: one rule for the status, the metrics and the grid.
enum class JuicioBascula {
    AlDia,       // it holds the record
    Recibiendo,  // a send of the record is under way to it
    LeFalta,     // it answered, yet lacks part of the last send: it gets it by itself
    TieneMenos,  // it answered with fewer items than the record: it gets everything by itself
    NoLeCaben,   // fewer items than the record even after a whole send: it keeps the changes
    Falla,       // its last send failed
};
JuicioBascula JuzgaBascula(const LecturaEstado& lectura, const EstadoDeBascula& bascula);
// Only AlDia and Recibiendo are well.
bool BienJuzgada(JuicioBascula juicio);
// In a clerk's words: the state of the last send, or what it lacks ("le falta lo último"...).
QString NombreDeJuicio(JuicioBascula juicio, const EstadoDeBascula& bascula);

}  // namespace zelvanto
