#pragma once

#include "dispatch/RegistroCiclo.h"
#include "dispatch/ResultadosBasculas.h"
#include "platform/Sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelvanto {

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

// Whether the program heard the price changes, as the process that listens last said.
struct EstadoEscucha {
    bool escuchando = false;
    QString motivo;  // why not, when it does not
    QDateTime desde;
    qint64 proceso = 0;  // the process that listens

    bool operator==(const EstadoEscucha&) const = default;
};

// The tool's own state, in a SQLite file beside its settings file: the lines every scale last
// confirmed, so a cycle can send only what changed, and how each scale has been doing. Opened at
// its first use; a damaged file is set aside (".danado") and a new one begun, which only costs one
// full send. It also keeps every cycle for 90 days and whether the price changes are heard. Opened
// to read, it changes nothing and throws when there is no record yet. Every failure throws Error.
class EstadoLocal {
public:
    explicit EstadoLocal(QString ruta, AccesoSqlite acceso = AccesoSqlite::Escritura);
    ~EstadoLocal();
    EstadoLocal(const EstadoLocal&) = delete;
    EstadoLocal& operator=(const EstadoLocal&) = delete;

    // Whether the record holds what every scale holds, for this company and price list.
    bool confirmado(const QString& empresa, const QString& lista);

    // A cycle's lines: each scale key with its line less the action, as every scale should hold it
    // once the cycle is done. A key met twice keeps its last line, as a scale would. Each line is
    // compared as it comes with a fingerprint of the confirmed one, read once at the start, so only
    // the lines that differ are written anywhere.
    void empiezaLineas();
    void agrega(QStringView clave, QStringView contenido);
    void terminaLineas();
    // Drops the lines of a cycle that left before terminaLineas(), so the store is never left inside
    // its transaction; nothing when none are open. Never throws.
    void abandonaLineas() noexcept;
    // The cycle is over: what it held of its lines is let go. Never throws.
    void cierraLineas() noexcept;
    // The cycle's lines that differ from the record, in the order they came; returns how many.
    qint64 cambios(const std::function<void(const QString& contenido)>& cada);
    qint64 lineas();

    // The confirmed lines, key by key.
    QHash<QString, QString> lineasConfirmadas();

    // The library is about to be called: until it answers "OK", nobody knows what the scales hold.
    void olvidaConfirmacion();
    // Every scale confirmed the cycle. A full send leaves the record as the cycle's lines; a send
    // of changes merges them, since what left the selection stays on the scales. Returns false,
    // confirming nothing, when another process wrote the store after the cycle read the record:
    // the comparison no longer holds, and the next send goes whole.
    [[nodiscard]] bool confirma(const QString& empresa, const QString& lista, bool completo);

    // One send's outcome per scale, at a moment; gives back the state of each scale whose state
    // (good, or the kind of failure) is not the one it had, a scale first seen included. A scale
    // the outcome does not name left the scale list and is forgotten.
    std::vector<EstadoDeBascula> registraEnvio(const std::vector<ResultadoBascula>& resultados,
                                               const QDateTime& momento);
    // Every scale ever sent to, by address.
    std::vector<EstadoDeBascula> basculas();

    // One more cycle in the history; those older than 90 days before it go.
    void registraCiclo(const CicloRegistrado& ciclo);
    // The cycles that started at `desde` or later, the oldest first.
    std::vector<CicloRegistrado> ciclos(const QDateTime& desde);
    std::optional<CicloRegistrado> ultimoCiclo();

    void registraEscucha(const EstadoEscucha& escucha);
    std::optional<EstadoEscucha> escucha();

    const QString& ruta() const { return ruta_; }

private:
    BaseSqlite& base();
    void abre();

    std::vector<CicloRegistrado> leeCiclos(SentenciaSqlite& q);
    qint64 versionDatos();
    void pendiente(const QString& clave, QStringView contenido);

    // A line of the record or of the cycle, by its key.
    struct LineaDelCiclo {
        std::pair<size_t, size_t> huella{};  // of the confirmed line
        bool confirmada = false;             // the record holds a line for this key
        bool vista = false;                  // the cycle met the key
        bool pendiente = false;              // the cycle's line differs: it waits in temp.pendiente
    };

    QString ruta_;
    AccesoSqlite acceso_;
    std::unique_ptr<BaseSqlite> base_;
    // Prepared once for the many rows of a cycle; goes before the base it was made on.
    std::unique_ptr<SentenciaSqlite> inserta_;
    std::unique_ptr<SentenciaSqlite> quita_;
    qint64 orden_ = 0;
    bool enLineas_ = false;
    QHash<QString, LineaDelCiclo> lineasCiclo_;
    qint64 distintas_ = 0;
    // The store as this connection read the record; another process's write changes it.
    qint64 versionLeida_ = -1;
};

}  // namespace zelvanto
