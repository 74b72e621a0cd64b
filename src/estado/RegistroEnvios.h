#pragma once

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

class AlmacenLocal;
class SentenciaSqlite;

// How a scale is brought to hold the record.
enum class EnvioBascula {
    Cambios,     // it holds the record as it was: this cycle's changes
    Pendientes,  // it holds an older generation of it: every line changed since
    Completo,    // nothing it holds is known, or it owes everything: every line
};

// What a record is of: the company, the price list and the settings its lines were made with (key
// role, classifiers, shelf life, action). A record of anything else holds nothing a scale is known to
// have, so every scale goes whole.
struct IdentidadRegistro {
    QString empresa;
    QString lista;
    QString ajustes;
};

// What, beside the generation a scale holds, makes it owe every line.
struct ReglaCompleto {
    // "Borrar y reinsertar": a key that left the record leaves a scale only with a whole send.
    bool aplicar = false;
    // The daily whole send's last hour: a scale whose last whole send is older owes one. Invalid: none.
    QDateTime diario;
    // A scale that failed every send since before this may have been replaced meanwhile. Invalid: none.
    QDateTime ausenteDesde;
};

// What the record knows of one scale that took a send.
struct EntregaConocida {
    qint64 generacion = 0;
    bool completoDebido = false;  // replaced or wiped: it owes a whole send
    QDateTime ultimoCompleto;     // its last whole send
    QDateTime fallaDesde;         // the first of the failures in a row it has now; invalid while fine
};

// The one rule of what a scale is sent to hold generation `generacion` of the record, when keys last
// left it at generation `salida`; `entrega` none: nothing is known of it.
EnvioBascula EnvioSegun(const std::optional<EntregaConocida>& entrega, qint64 generacion, qint64 salida,
                        const ReglaCompleto& regla);

// The record of what the scales should hold (the lines of the last cycle, each with the generation
// it last changed in) and which generation each scale holds, on the tool's store, read outside a
// cycle. A cycle's own side of it is SesionRegistro. Opened on a read-only store, only the reading
// calls may be made. Every failure throws Error.
class RegistroEnvios {
public:
    explicit RegistroEnvios(AlmacenLocal& almacen) : almacen_(almacen) {}

    // Whether the record is of this company, price list and settings.
    bool confirmado(const IdentidadRegistro& identidad);
    // The record's lines, key by key.
    QHash<QString, QString> lineasConfirmadas();

    // For a scale made whole outside a cycle: what each scale of `direcciones` lacks of the record as
    // it stands (none when it holds it, or when the record is not of `identidad`), and the record's
    // generation they would then hold.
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
    Debidas debidas(const IdentidadRegistro& identidad, const std::vector<QString>& direcciones,
                    const ReglaCompleto& regla);
    // The same for the record of whatever it is, with no rule but the generations; on a read-only
    // store too.
    Debidas debidasDelRegistro(const std::vector<QString>& direcciones);
    // Every line of the record, by key; returns how many.
    qint64 todas(const std::function<void(const QString& contenido)>& cada);
    // How many lines the record holds.
    qint64 lineas();
    // The record's lines changed after generation `desde`, by key; returns how many.
    qint64 pendientes(qint64 desde, const std::function<void(const QString& contenido)>& cada);
    // Nobody knows what the scales hold (a send went that the record does not hold): every scale
    // goes whole until its next good send. When the store cannot be told, the next cycle forgets.
    // Never throws.
    void olvidaEntregas() noexcept;

private:
    AlmacenLocal& almacen_;
};

// The record's side of one cycle, on the store of the process that sends: begun at construction
// (the store's write lock taken, waiting for another program that holds it, and the record read),
// the cycle's lines compared with it as they come, and made the record by termina(), in that one
// transaction, before anything waits on a peer. Gone without termina(), it leaves the record as it
// was. Each line is compared with a fingerprint of the record's, so only the lines that differ are
// written anywhere. A record of another company or list counts for nothing. Every failure throws
// Error: the cycle then drops the session and forgets what the scales hold.
class SesionRegistro {
public:
    SesionRegistro(AlmacenLocal& almacen, IdentidadRegistro identidad);
    ~SesionRegistro();
    SesionRegistro(const SesionRegistro&) = delete;
    SesionRegistro& operator=(const SesionRegistro&) = delete;

    // A scale key with its line less the action, as every scale should hold it once the cycle is
    // done. A key met twice keeps its last line, as a scale would.
    void agrega(QStringView clave, QStringView contenido);
    // The cycle's lines become the record; a key the cycle did not meet leaves it.
    void termina();

    // After termina(): what the scale at `direccion` ("address:port") is sent this cycle, whole when
    // `completo` is asked for every scale.
    EnvioBascula envioPara(const QString& direccion, bool completo, const ReglaCompleto& regla) const;
    // The cycle's lines that differ from the record, in the order they came; returns how many.
    qint64 cambios(const std::function<void(const QString& contenido)>& cada);
    // The generation of the record a scale holds; none when it never took a send.
    std::optional<qint64> generacionDe(const QString& direccion) const;
    // For the scales sent EnvioBascula::Pendientes: the record's lines changed after `desde`.
    qint64 pendientes(qint64 desde, const std::function<void(const QString& contenido)>& cada);
    // How many keys the cycle met: the lines of the record.
    qint64 lineas() const { return distintas_; }
    // How many keys of the record the cycle did not meet.
    qint64 salidas() const { return salidas_; }
    // The record's generation once the cycle's lines became it.
    qint64 generacion() const { return generacion_; }
    // The cycle changed the record: a line differs or a key left it.
    bool cambiaron() const { return terminada_ && generacion_ != generacionLeida_; }

private:
    void pendiente(const QString& clave, QStringView contenido);

    // A line of the record or of the cycle, by its key.
    struct LineaDelCiclo {
        std::pair<size_t, size_t> huella{};  // of the record's line
        bool confirmada = false;             // the record holds a line for this key
        bool vista = false;                  // the cycle met the key
        bool pendiente = false;              // the cycle's line differs: it waits in temp.pendiente
    };

    AlmacenLocal& almacen_;
    IdentidadRegistro identidad_;
    bool abierta_ = false;
    bool terminada_ = false;
    // Prepared once for the many rows of a cycle.
    std::unique_ptr<SentenciaSqlite> inserta_;
    std::unique_ptr<SentenciaSqlite> quita_;
    qint64 orden_ = 0;
    QHash<QString, LineaDelCiclo> lineasCiclo_;
    qint64 distintas_ = 0;
    qint64 salidas_ = 0;
    // The record as the cycle read it: whether it was of this identity, its generation, the
    // last generation a key left it in, and what is known of each scale.
    bool registroValido_ = false;
    qint64 generacionLeida_ = 0;
    qint64 generacionSalida_ = 0;
    QHash<QString, EntregaConocida> entregas_;
    qint64 generacion_ = 0;
};

}  // namespace zelvanto
