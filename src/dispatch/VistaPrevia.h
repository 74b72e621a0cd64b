#pragma once

#include "dispatch/AjustesEnvio.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class Conexiones;
class RegistroEnvios;
struct FormatosRegionales;

// An article the next send would carry, against what the scales last confirmed.
struct ArticuloPrevisto {
    QString clave;
    QString nombre;
    QString precioAnterior;  // empty: a new article
    QString precio;
    bool operator==(const ArticuloPrevisto&) const = default;
};

// An article the next send would hold back, and why.
struct RechazoPrevisto {
    QString clave;
    QString nombre;
    QString motivo;
    bool operator==(const RechazoPrevisto&) const = default;
};

struct VistaPrevia {
    qint64 leidos = 0;
    qint64 aceptados = 0;
    // The record holds what the scales confirmed for this company and price list; without it
    // every accepted article is new to it.
    bool confirmado = false;
    std::vector<ArticuloPrevisto> nuevos;
    std::vector<ArticuloPrevisto> cambios;  // the price, or else another field of the line
    // Keys the scales were last sent that the next send no longer has (unflagged, inactive,
    // deleted, a key changed), and whether the send empties the tables first ("Borrar y
    // reinsertar"), which alone takes them off.
    std::vector<QString> salen;
    bool aplicar = false;
    std::vector<RechazoPrevisto> rechazados;
    QStringList rolDuplicado;  // articles with more than one key in the role
};

// What the next send would carry: the cycle's selection and key checks in a read-only transaction
// of its own, compared with the record's confirmed lines. Writes nothing anywhere. `registro` may
// be null (no record yet). Throws Error.
VistaPrevia CalculaVistaPrevia(Conexiones& conexiones, const AjustesEnvio& ajustes, RegistroEnvios* registro,
                               const FormatosRegionales& formatos, const QDate& hoy);

// The preview as lines for a person.
QStringList TextoVistaPrevia(const VistaPrevia& vista);

}  // namespace zelvanto
