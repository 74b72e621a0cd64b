#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <utility>

namespace zelvanto {

class AlmacenLocal;
class SentenciaSqlite;

// The record of what every scale last confirmed, on the tool's store, and the one place that
// decides whether a send goes whole. A cycle's protocol: vaCompleto(), empiezaLineas(), agrega()
// for each line, terminaLineas(), cambios(), olvidaConfirmacion() just before the library is
// called, confirma() once every scale said "OK"; cierraLineas() on every path. Any step that fails
// throws Error, and the next send goes whole until a confirmation succeeds. Opened on a read-only
// store, only confirmado() and lineasConfirmadas() may be called.
class RegistroEnvios {
public:
    explicit RegistroEnvios(AlmacenLocal& almacen);
    ~RegistroEnvios();
    RegistroEnvios(const RegistroEnvios&) = delete;
    RegistroEnvios& operator=(const RegistroEnvios&) = delete;

    // Whether this send goes whole: it was asked for (`pedido`), only changes are not being sent, a
    // send since the last confirmation went unconfirmed, or the record is of another company or
    // price list.
    bool vaCompleto(bool soloCambios, bool pedido, const QString& empresa, const QString& lista);

    // Whether the record holds what every scale holds, for this company and price list.
    bool confirmado(const QString& empresa, const QString& lista);
    // The confirmed lines, key by key.
    QHash<QString, QString> lineasConfirmadas();

    // A cycle's lines: each scale key with its line less the action, as every scale should hold it
    // once the cycle is done. A key met twice keeps its last line, as a scale would. Each line is
    // compared as it comes with a fingerprint of the confirmed one, read once at the start, so only
    // the lines that differ are written anywhere.
    void empiezaLineas();
    void agrega(QStringView clave, QStringView contenido);
    // Commits the lines: before anything waits on a peer, since others write to the store meanwhile.
    void terminaLineas();
    // Drops the lines of a cycle that left before terminaLineas(), so the store is never left inside
    // its transaction; nothing when none are open. Never throws.
    void abandonaLineas() noexcept;
    // The cycle is over: what it held of its lines is let go. Never throws.
    void cierraLineas() noexcept;
    // The cycle's lines that differ from the record, in the order they came; returns how many.
    qint64 cambios(const std::function<void(const QString& contenido)>& cada);
    // How many keys the cycle met.
    qint64 lineas() const { return distintas_; }

    // The library is about to be called: until it answers "OK", nobody knows what the scales hold.
    void olvidaConfirmacion();
    // Every scale confirmed the cycle. A full send leaves the record as the cycle's lines; a send
    // of changes merges them, since what left the selection stays on the scales. Returns false,
    // confirming nothing, when another process wrote the store after the cycle read the record:
    // the comparison no longer holds, and the next send goes whole.
    [[nodiscard]] bool confirma(const QString& empresa, const QString& lista, bool completo);

private:
    // Runs a step of the protocol; when it throws, the next send goes whole.
    template <typename Paso>
    auto paso(Paso&& p) -> decltype(p());
    void pendiente(const QString& clave, QStringView contenido);

    // A line of the record or of the cycle, by its key.
    struct LineaDelCiclo {
        std::pair<size_t, size_t> huella{};  // of the confirmed line
        bool confirmada = false;             // the record holds a line for this key
        bool vista = false;                  // the cycle met the key
        bool pendiente = false;              // the cycle's line differs: it waits in temp.pendiente
    };

    AlmacenLocal& almacen_;
    // Prepared once for the many rows of a cycle.
    std::unique_ptr<SentenciaSqlite> inserta_;
    std::unique_ptr<SentenciaSqlite> quita_;
    qint64 orden_ = 0;
    bool enLineas_ = false;
    QHash<QString, LineaDelCiclo> lineasCiclo_;
    qint64 distintas_ = 0;
    // The store as this connection read the record; another process's write changes it.
    qint64 versionLeida_ = -1;
    // A send went out, or was about to, and was not confirmed: the next one goes whole.
    bool completoPendiente_ = false;
};

}  // namespace zelvanto
