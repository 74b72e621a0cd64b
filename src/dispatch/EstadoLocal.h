#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace zelvanto {

class BaseSqlite;
class SentenciaSqlite;

// The tool's own state, in a SQLite file beside its settings file: the lines every scale last
// confirmed, so a cycle can send only what changed. Opened at its first use; a damaged file is set
// aside (".danado") and a new one begun, which only costs one full send. Every failure throws Error.
class EstadoLocal {
public:
    explicit EstadoLocal(QString ruta);
    ~EstadoLocal();
    EstadoLocal(const EstadoLocal&) = delete;
    EstadoLocal& operator=(const EstadoLocal&) = delete;

    // Whether the record holds what every scale holds, for this company and price list.
    bool confirmado(const QString& empresa, const QString& lista);

    // A cycle's lines: each scale key with its line less the action, as every scale should hold it
    // once the cycle is done. A key met twice keeps its last line, as a scale would.
    void empiezaLineas();
    void agrega(QStringView clave, QStringView contenido);
    void terminaLineas();
    // The cycle's lines that differ from the record, in the order they came; returns how many.
    qint64 cambios(const std::function<void(const QString& contenido)>& cada);
    qint64 lineas();

    // The library is about to be called: until it answers "OK", nobody knows what the scales hold.
    void olvidaConfirmacion();
    // Every scale confirmed the cycle. A full send leaves the record as the cycle's lines; a send
    // of changes merges them, since what left the selection stays on the scales.
    void confirma(const QString& empresa, const QString& lista, bool completo);

    const QString& ruta() const { return ruta_; }

private:
    BaseSqlite& base();
    void abre();

    QString ruta_;
    std::unique_ptr<BaseSqlite> base_;
    // Prepared once for the many rows of a cycle; goes before the base it was made on.
    std::unique_ptr<SentenciaSqlite> inserta_;
    qint64 orden_ = 0;
    bool enLineas_ = false;
};

}  // namespace zelvanto
