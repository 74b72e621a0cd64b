#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// What the tool remembers between runs, as plain values, and the one rule that moves a scale's
// state on: nothing here reads or writes anything.
namespace zelvanto {

enum class EstadoBascula {
    Ok,
    Rechazada,       // the connection refused: switched off, unplugged, a wrong port
    SinConexion,     // no connection within the wait: off, or off the network
    SinRespuesta,    // connected, no answer in time
    ErrorRespuesta,  // the scale answered with an error
    NoValida,        // an entry of the scale list that was never contacted
    Fallida,         // named as failed by a library that says no more
};

// The scale could not be connected to: it is knocked on until it takes a connection.
bool NoConecto(EstadoBascula estado);

// One scale's outcome of a send.
struct ResultadoBascula {
    QString entrada;  // the scale list's section ("scale03"); empty when only the first line told
    QString ip;
    int puerto = 0;
    EstadoBascula estado = EstadoBascula::Fallida;
    std::optional<qint64> articulos;  // the items the scale holds, when it said
    std::optional<qint64> ms;         // how long its send took, when the library said
    QString detalle;                  // why it failed, in the library's words

    QString direccion() const { return ip + u':' + QString::number(puerto); }
    bool operator==(const ResultadoBascula&) const = default;
};

// How a scale has been doing, by its address, over the sends that reached the library.
struct EstadoDeBascula {
    QString direccion;                         // "address:port"
    QString entrada;                           // its entry in the scale list at the last send, when the library said
    EstadoBascula estado = EstadoBascula::Ok;  // of the last send
    QDateTime ultimoIntento;
    QDateTime ultimoExito;  // invalid: never
    QDateTime fallaDesde;   // the first failure of the failures in a row; invalid while fine
    int fallosSeguidos = 0;
    QString ultimoError;              // the library's words for the last failure
    std::optional<qint64> articulos;  // the items it held after its last good send, when it said

    bool operator==(const EstadoDeBascula&) const = default;
};

// A scale's state after one more send at `momento`; `antes` is none for a scale first seen.
EstadoDeBascula Siguiente(const std::optional<EstadoDeBascula>& antes, const ResultadoBascula& resultado,
                          const QDateTime& momento);

// Whether a process heard the price changes, as it last said.
struct EstadoEscucha {
    bool escuchando = false;
    QString motivo;  // why not, when it does not
    QDateTime desde;
    qint64 proceso = 0;  // the process that listens
    QDateTime latido;    // its last sign of life; invalid: `desde`

    bool operator==(const EstadoEscucha&) const = default;
};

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
    CambioPrecio,   // the database announced a price change
    Recuperacion,   // the listener came back: what it may have missed
    Inicio,         // the program started listening
    Boton,          // "Enviar precios"
    Diario,         // the daily full send
    Orden,          // --enviar
    PuestaAlDia,    // scales that lacked something, sent it apart when they answered
    Configuracion,  // the settings were saved
};

// What became of the e-mail of the refused keys.
enum class FinCorreo {
    NoHizoFalta,  // no key was refused
    Enviado,      // the server was reached
    Fallido,
    SinCorreo,  // the shop has no e-mail configured
    Repetido,   // sending only changes: the same list had already been mailed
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

// The state's code in the results file and the tool's store ("OK", "SIN_RESPUESTA"...), and back.
QString CodigoDeEstado(EstadoBascula estado);
std::optional<EstadoBascula> EstadoDeCodigo(const QString& codigo);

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
