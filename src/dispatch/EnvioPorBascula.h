#pragma once

#include "config/ArchivoBasculas.h"
#include "estado/RegistroEnvios.h"
#include "estado/SalidasEnvio.h"
#include "estado/ValoresEstado.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zelvanto {

class BibliotecaBascula;
class CodigoAnsi;

// What is said of a scale that answered with fewer items than the record holds.
QString TextoBasculaCorta(const QString& direccion);
// What is said, once, of a scale that holds fewer items than the record even after a whole send.
QString TextoBasculaCortaTrasCompleto(const QString& direccion, qint64 articulos, qint64 lineas);

// Sends where each scale gets what it lacks: calls of their own to the library (DataSendFiles),
// each with a scale list and items file of its own in `carpeta` under names that begin with
// `prefijo`, all at once, so that a scale that is off or slow never holds back the others. The
// shop's scale list is never touched; the outcomes are mapped back to the shop's entries.
class EnvioPorBascula {
public:
    EnvioPorBascula(BibliotecaBascula& biblioteca, const CodigoAnsi& codigo, QString carpeta, QString prefijo);

    // A cycle's calls: the scales that hold the record get its changes in one call, the others every
    // line they lack in calls of their own (one per kind of send); the scales of `omitidas` none.
    // `completos` is the cycle's whole items file, `completo` a whole send asked for every scale,
    // `regla` what else makes a scale owe everything; with `sondea`, scales that need nothing are
    // still asked what they hold. Without a record (it failed) every scale gets everything. Throws
    // when a file cannot be written.
    void prepara(SesionRegistro* registro, const std::vector<EntradaBascula>& entradas, const QString& completos,
                 qint64 lineasCompletas, bool completo, const ReglaCompleto& regla, const QSet<QString>& omitidas,
                 bool sondea);
    // One call of its own: these scales are sent `envio` with the lines `lineas` gives, each
    // prefixed with its action. A call with no line is none (its scales need nothing), unless
    // `sondea`: then it asks each what it holds.
    using Lineas = std::function<qint64(const std::function<void(const QString& contenido)>& cada)>;
    void agrega(EnvioBascula envio, const std::vector<EntradaBascula>& basculas, const QString& nombre,
                const QString& accion, const Lineas& lineas, bool sondea = false);
    // The scales that hold an older generation of the record, by the generation they hold: each
    // group a call with every line changed since, as `pendientes` gives them.
    using Pendientes = std::function<qint64(qint64 desde, const std::function<void(const QString& contenido)>& cada)>;
    void agregaAtrasadas(const Pendientes& pendientes, const std::map<qint64, std::vector<EntradaBascula>>& atrasadas);

    // The on-screen lines that say what goes to which scale.
    const QStringList& avisos() const { return avisos_; }
    bool hayLlamadas() const { return !llamadas_.empty(); }
    // The scales the calls go to ("address:port").
    std::vector<QString> direcciones() const;
    // Lines handed to the library, over every call.
    qint64 lineasEnviadas() const;
    // Every scale is sent every line.
    bool todoCompleto() const;
    // Every call at once; returns when the last is done. From a thread other than the one that
    // prepared the calls only if that one leaves this object alone meanwhile.
    void envia();
    // The same through `llamada`, which may outlive the library object.
    void envia(const std::function<QString(const QString&, const QString&, const QString&)>& llamada);

    struct Resultado {
        // What each scale was sent and how it answered, those that needed nothing included.
        std::vector<SalidaBascula> salidas;
        // Each scale's outcome, in the order of the shop's list.
        std::vector<ResultadoBascula> basculas;
        // A call whose outcome named no scale (no commL, no results file): its first line, none
        // when it left no file.
        std::optional<std::optional<QString>> sinResultados;
    };
    Resultado resultado() const;
    // The outcome as one results file at `ruta`, as a single call to every scale would have
    // written it. Throws when the file cannot be written.
    void escribeResultados(const Resultado& r, const QString& ruta) const;

private:
    struct Llamada {
        EnvioBascula envio = EnvioBascula::Cambios;
        std::vector<EntradaBascula> basculas;
        QString lista;       // the call's scale list
        QString articulos;   // its items file
        QString resultados;  // where the library leaves its outcome
        qint64 lineas = 0;
    };
    QString ruta(const QString& nombre) const;
    void creaCarpeta() const;
    // Writes the call's scale list and prepares its results file.
    void escribeLista(Llamada& l, const QString& nombre);

    BibliotecaBascula& biblioteca_;
    const CodigoAnsi& codigo_;
    QString carpeta_;
    QString prefijo_;
    std::vector<EntradaBascula> entradas_;
    std::vector<Llamada> llamadas_;
    // Held what they were to get and needed nothing this time.
    std::vector<SalidaBascula> sinNada_;
    QStringList avisos_;
};

}  // namespace zelvanto
