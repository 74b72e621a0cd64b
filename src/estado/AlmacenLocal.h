#pragma once

#include "platform/Sqlite.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>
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
    static constexpr qint64 kVersion = 4;

    explicit AlmacenLocal(QString ruta, AccesoSqlite acceso = AccesoSqlite::Escritura);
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
};

}  // namespace zelvanto
