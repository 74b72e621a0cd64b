#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelvanto {

class AlmacenLocal;
class SentenciaSqlite;

// How a scale is brought to hold the record.
enum class EnvioBascula {
    Cambios,     // it holds the record as it was: this cycle's changes
    Pendientes,  // it holds an older generation of it: every line changed since
    Completo,    // nothing it holds is known: every line
};

// A scale that answered a send well, and what it said it holds.
struct EntregaBascula {
    QString direccion;
    EnvioBascula envio = EnvioBascula::Completo;
    std::optional<qint64> articulos;
};

// The record of what the scales should hold (the lines of the last cycle, each with the
// generation it last changed in) and which generation each scale holds, on the tool's store: the
// one place that decides what a scale is sent. A cycle's protocol: empiezaLineas(), agrega() for
// each line, terminaLineas() (the lines become the record before anything waits on a peer),
// envioPara() per scale, cambios() or desde() for the lines, entregadas() with the scales that
// answered; cierraLineas() on every path. Any step that fails throws Error, and every scale goes
// whole until its next good send. Opened on a read-only store, only confirmado() and
// lineasConfirmadas() may be called.
class RegistroEnvios {
public:
    explicit RegistroEnvios(AlmacenLocal& almacen);
    ~RegistroEnvios();
    RegistroEnvios(const RegistroEnvios&) = delete;
    RegistroEnvios& operator=(const RegistroEnvios&) = delete;

    // Whether the record is of this company and price list.
    bool confirmado(const QString& empresa, const QString& lista);
    // The record's lines, key by key.
    QHash<QString, QString> lineasConfirmadas();

    // A cycle's lines: each scale key with its line less the action, as every scale should hold it
    // once the cycle is done. A key met twice keeps its last line, as a scale would. Each line is
    // compared as it comes with a fingerprint of the record's, read once at the start, so only the
    // lines that differ are written anywhere. A record of another company or list counts for nothing.
    void empiezaLineas(const QString& empresa, const QString& lista);
    void agrega(QStringView clave, QStringView contenido);
    // The cycle's lines become the record, in the transaction that read it: before anything waits
    // on a peer, since others write to the store meanwhile; a key the cycle did not meet leaves it.
    void terminaLineas();
    // Drops the lines of a cycle that left before terminaLineas(), so the store is never left inside
    // its transaction; nothing when none are open. Never throws.
    void abandonaLineas() noexcept;
    // The cycle is over: what it held of its lines is let go. Never throws.
    void cierraLineas() noexcept;

    // What the scale at `direccion` ("address:port") is sent this cycle: whole when `completo` is
    // asked, when it never took a send, owes a whole one, or when keys left the record since the
    // generation it holds and `aplicar` ("Borrar y reinsertar") empties its table on a send.
    EnvioBascula envioPara(const QString& direccion, bool completo, bool aplicar) const;
    // The cycle's lines that differ from the record, in the order they came; returns how many.
    qint64 cambios(const std::function<void(const QString& contenido)>& cada);
    // The generation of the record a scale holds; none when it never took a send.
    std::optional<qint64> generacionDe(const QString& direccion) const;
    // For the scales sent EnvioBascula::Pendientes: the record's lines changed after generation
    // `desde`, by key; returns how many.
    qint64 pendientes(qint64 desde, const std::function<void(const QString& contenido)>& cada);
    // How many keys the cycle met: the lines of the record.
    qint64 lineas() const { return distintas_; }
    // How many keys of the record the cycle did not meet.
    qint64 salidas() const { return salidas_; }
    // The cycle changed the record: a line differs or a key left it.
    bool cambiaron() const { return terminado_ && generacion_ != generacionLeida_; }

    // The scales that answered well hold the record now; one that holds fewer items than it (a scale
    // replaced or wiped) owes a whole send, and is returned. A cycle whose record failed calls
    // olvidaEntregas() instead.
    std::vector<QString> entregadas(const std::vector<EntregaBascula>& entregas);
    // Nobody knows what the scales hold (the record failed, or the tool died during a send): every
    // scale goes whole until its next good send. Never throws.
    void olvidaEntregas() noexcept;
    // A whole send was asked for every scale (the daily one): each scale owes it until it takes one.
    // After terminaLineas().
    void pideCompleto();

    // Outside a cycle, for a scale made whole when it answers again: what each scale of
    // `direcciones` lacks of the record as it stands (none when it holds it, or when the record is
    // not of this company and list), and the record's generation they would then hold.
    struct Debida {
        QString direccion;
        EnvioBascula envio = EnvioBascula::Completo;
        qint64 desde = 0;  // for EnvioBascula::Pendientes: the generation it holds
    };
    struct Debidas {
        qint64 generacion = 0;
        qint64 lineas = 0;  // counted when some scale lacks something
        std::vector<Debida> basculas;
    };
    Debidas debidas(const QString& empresa, const QString& lista, const std::vector<QString>& direcciones,
                    bool aplicar);
    // The same for the record of whatever company and list it holds; on a read-only store too.
    Debidas debidasDelRegistro(const std::vector<QString>& direcciones);
    // Every line of the record, by key; returns how many.
    qint64 todas(const std::function<void(const QString& contenido)>& cada);
    // Scales sent outside a cycle what they lacked of generation `generacion` (of debidas()) and that
    // answered well; a generation never goes back. Returns those that hold fewer items than the
    // record, which owe a whole send.
    std::vector<QString> entregadasEn(qint64 generacion, qint64 lineas, const std::vector<EntregaBascula>& entregas);

private:
    // Runs a step of the protocol; when it throws, every scale goes whole.
    template <typename Paso>
    auto paso(Paso&& p) -> decltype(p());
    void pendiente(const QString& clave, QStringView contenido);

    // A line of the record or of the cycle, by its key.
    struct LineaDelCiclo {
        std::pair<size_t, size_t> huella{};  // of the record's line
        bool confirmada = false;             // the record holds a line for this key
        bool vista = false;                  // the cycle met the key
        bool pendiente = false;              // the cycle's line differs: it waits in temp.pendiente
    };
    struct Entrega {
        qint64 generacion = 0;
        bool completoDebido = false;
    };
    // The one rule of what a scale is sent: to hold generation `generacion`, a scale that holds
    // `entrega` (none: nothing known), when keys last left the record at generation `salida`.
    static EnvioBascula EnvioSegun(const std::optional<Entrega>& entrega, qint64 generacion, qint64 salida,
                                   bool aplicar);

    AlmacenLocal& almacen_;
    // Prepared once for the many rows of a cycle.
    std::unique_ptr<SentenciaSqlite> inserta_;
    std::unique_ptr<SentenciaSqlite> quita_;
    int epocaSentencias_ = 0;
    qint64 orden_ = 0;
    bool enLineas_ = false;
    QHash<QString, LineaDelCiclo> lineasCiclo_;
    qint64 distintas_ = 0;
    qint64 salidas_ = 0;
    QString empresa_;
    QString lista_;
    // The record as the cycle read it: whether it was of this company and list, its generation, the
    // last generation a key left it in, and the generation each scale holds.
    bool registroValido_ = false;
    qint64 generacionLeida_ = 0;
    qint64 generacionSalida_ = 0;
    QHash<QString, Entrega> entregas_;
    // The record's generation once the cycle's lines became it.
    qint64 generacion_ = 0;
    bool terminado_ = false;
    // A step failed: until the scales' state is forgotten in the store too, every scale goes whole.
    bool completoPendiente_ = false;
};

}  // namespace zelvanto
