#pragma once

#include "platform/Sqlite.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace zelvanto {

// A moment as the store keeps it: UTC, ISO 8601 with milliseconds; empty for none. Read back in
// local time.
QString TextoMomento(const QDateTime& momento);
QDateTime MomentoDe(const QString& texto);

// The tool's own store: one SQLite file beside its settings file, opened at its first use, so that
// making one creates nothing. Opened to write (one per process, held by whoever runs the cycles):
// WAL with full syncs, an older schema brought up to date one version at a time, a damaged file set
// aside (".danado") and begun anew, which only costs one full send. Opened to read: creates, changes
// and sets aside nothing, and throws when there is no store yet or it is of another version. What it
// holds is read and written through the views that borrow it (RegistroEnvios, EstadosBasculas,
// HistorialCiclos, RegistroEscucha). Every failure throws Error.
class AlmacenLocal {
public:
    static constexpr qint64 kVersion = 5;
    // How long the process that writes waits for another program (a backup, a database browser) to
    // let the store go before a write fails: a cycle that cannot record costs whole sends.
    static constexpr std::chrono::milliseconds kEsperaEscritura{15000};

    explicit AlmacenLocal(QString ruta, AccesoSqlite acceso = AccesoSqlite::Escritura,
                          std::chrono::milliseconds esperaOcupada = kEsperaEscritura);
    ~AlmacenLocal();
    AlmacenLocal(const AlmacenLocal&) = delete;
    AlmacenLocal& operator=(const AlmacenLocal&) = delete;

    // The open store; opens it the first time.
    BaseSqlite& base();
    bool soloLectura() const { return acceso_ == AccesoSqlite::Lectura; }
    const QString& ruta() const { return ruta_; }
    // Changes whenever another connection commits to the store.
    qint64 versionDatos();
    // An error met while using the store: when it says the file is damaged (a statement found a
    // table or index that does not read), the file is set aside as at opening and the next use
    // begins anew. Whether it was. Never throws.
    bool apartaSiDanado(const std::exception& error) noexcept;
    // Changes each time the file is set aside: statements prepared before belong to the old one.
    int epoca() const { return epoca_; }

    // The one place that says what failed in the store, for the process that writes it: the text to
    // say (`que` and the error, and that a damaged file was set aside), or none while a failure said
    // before has not been followed by a use that worked (said once, not on every cycle). Never throws.
    std::optional<QString> fallo(const QString& que, const std::exception& error) noexcept;
    // A cycle or a round kept everything it was given: the next failure is said again.
    void funciono() noexcept { falloDicho_ = false; }

    // What this process knows of the record beyond what the store says. Whether a cycle of this
    // process made its lines the record, and none sent more since without recording: only then may
    // the scales be sent the record's lines outside a cycle (a scale may hold newer prices than the
    // record after a send that could not be recorded, or one another program made before this one).
    bool registroAlDia() const { return registroAlDia_; }
    void ponRegistroAlDia(bool alDia) { registroAlDia_ = alDia; }
    // A send went that the record does not hold, and the store could not be told: what each scale
    // holds is forgotten at the next cycle's start, and every scale goes whole until then.
    bool olvidoPendiente() const { return olvidoPendiente_; }
    void ponOlvidoPendiente(bool pendiente) { olvidoPendiente_ = pendiente; }

private:
    void abre();
    // Moves the damaged file aside; throws when it cannot.
    void aparta();

    QString ruta_;
    AccesoSqlite acceso_;
    std::unique_ptr<BaseSqlite> base_;
    // Connections to files set aside, kept until the statements prepared on them are gone.
    std::vector<std::unique_ptr<BaseSqlite>> apartadas_;
    int epoca_ = 0;
    std::chrono::milliseconds esperaOcupada_;
    bool falloDicho_ = false;
    bool registroAlDia_ = false;
    bool olvidoPendiente_ = false;
};

}  // namespace zelvanto
