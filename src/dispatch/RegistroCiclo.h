#pragma once

#include "dispatch/ResultadosBasculas.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelvanto {

enum class FinCiclo {
    SinLista,      // no stored price list: nothing done
    SinArticulos,  // the selection was empty
    Terminado,     // the library answered "OK"
    SinCambios,    // sending only changes, and nothing changed: the library was not called
    ErrorBascula,  // the library's outcome was anything else
    Fallo,         // the failure path
};

// What started a cycle.
enum class OrigenCiclo {
    CambioPrecio,  // the database announced a price change
    Recuperacion,  // the listener came back: what it may have missed
    Inicio,        // the program started listening
    Boton,         // "Enviar precios"
    Diario,        // the daily full send
    Orden,         // --enviar
};

// What became of the e-mail of the refused keys.
enum class FinCorreo {
    NoHizoFalta,  // no key was refused
    Enviado,      // the server was reached
    Fallido,
    SinCorreo,  // the shop has no e-mail configured
};

// One cycle as the history keeps it.
struct CicloRegistrado {
    QDateTime inicio;
    qint64 duracionMs = 0;
    OrigenCiclo origen = OrigenCiclo::Boton;
    bool completo = true;  // every line went, not only the changes
    qint64 leidos = 0;     // articles the selection gave
    qint64 enviados = 0;   // lines handed to the scale library; none when it was not called
    qint64 rechazados = 0;
    FinCiclo fin = FinCiclo::Fallo;
    FinCorreo correo = FinCorreo::NoHizoFalta;
    std::vector<ResultadoBascula> basculas;

    // Every scale it reached took the prices; and a cycle that did not reach them did no harm.
    bool exitoso() const;
    bool operator==(const CicloRegistrado&) const = default;
};

// Codes as the store and the CSV keep them ("cambio_precio", "terminado"...), and back.
QString CodigoDeOrigen(OrigenCiclo origen);
std::optional<OrigenCiclo> OrigenDeCodigo(const QString& codigo);
QString CodigoDeFin(FinCiclo fin);
std::optional<FinCiclo> FinDeCodigo(const QString& codigo);
QString CodigoDeCorreo(FinCorreo correo);
std::optional<FinCorreo> CorreoDeCodigo(const QString& codigo);

// In a clerk's words: "cambio de precio", "terminado"...
QString NombreDeOrigen(OrigenCiclo origen);
QString NombreDeFin(FinCiclo fin);

}  // namespace zelvanto
