#pragma once

#include "platform/Errores.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace zelvanto {

// A failure of SQLite, with its extended result code.
class ErrorSqlite : public Error {
public:
    ErrorSqlite(int codigo, const QString& detalle, const QString& ruta);
    int codigo() const { return codigo_; }
    // The file is not a database, or a damaged one.
    bool archivoDanado() const;
    // Another connection holds the file (another program, past the wait).
    bool ocupado() const;

private:
    int codigo_;
};

// Whether a database is opened to change it (made when missing) or only to read it.
enum class AccesoSqlite { Escritura, Lectura };

// How long a statement waits for another connection (another program) to let the file go before it
// fails as busy.
inline constexpr int kEsperaOcupadaMs = 5000;

// One SQLite database file, opened (and made) at construction. Every failure throws Error, with
// what SQLite said after a sentence of ours and the file as what failed.
class BaseSqlite {
public:
    explicit BaseSqlite(const QString& ruta, AccesoSqlite acceso = AccesoSqlite::Escritura,
                        int esperaOcupadaMs = kEsperaOcupadaMs);
    ~BaseSqlite();
    BaseSqlite(const BaseSqlite&) = delete;
    BaseSqlite& operator=(const BaseSqlite&) = delete;

    // Statements without parameters or rows, one or several.
    void ejecuta(const char* sql);
    sqlite3* get() const { return db_; }
    // The rowid of the last row inserted on this connection.
    qint64 ultimoId() const;
    const QString& ruta() const { return ruta_; }
    // Lets the file go: at once, or when the last statement prepared on it is finalized. Nothing
    // more may be run on it.
    void cierra();
    // Throws for a result code that is an error.
    void comprueba(int codigo) const;

private:
    QString ruta_;
    sqlite3* db_ = nullptr;
};

// A prepared statement; parameters count from 1, columns from 0.
class SentenciaSqlite {
public:
    SentenciaSqlite(BaseSqlite& base, const char* sql);
    ~SentenciaSqlite();
    SentenciaSqlite(const SentenciaSqlite&) = delete;
    SentenciaSqlite& operator=(const SentenciaSqlite&) = delete;

    void pon(int parametro, QStringView valor);
    void pon(int parametro, qint64 valor);
    void ponNulo(int parametro);
    // The value, or NULL for none.
    void pon(int parametro, const std::optional<qint64>& valor);
    // One step: true while it yields a row.
    bool paso();
    // Ready to run again, the parameters cleared.
    void reinicia();
    QString texto(int columna) const;
    // The column's text as SQLite holds it, valid until the next step.
    QByteArrayView utf8(int columna) const;
    qint64 entero(int columna) const;
    bool nulo(int columna) const;
    // None for NULL.
    std::optional<qint64> enteroOpcional(int columna) const;

private:
    BaseSqlite& base_;
    sqlite3_stmt* st_ = nullptr;
};

// BEGIN IMMEDIATE at construction (waiting for a busy file as the connection says); rolled back when
// it goes without confirma().
class TransaccionSqlite {
public:
    explicit TransaccionSqlite(BaseSqlite& base);
    ~TransaccionSqlite();
    TransaccionSqlite(const TransaccionSqlite&) = delete;
    TransaccionSqlite& operator=(const TransaccionSqlite&) = delete;
    void confirma();

private:
    BaseSqlite& base_;
    bool abierta_ = true;
};

// One consistent view of the file for several reads: what another connection commits meanwhile is
// not seen. Ended at destruction; it writes nothing. Inside a transaction already open it is that
// transaction's view, and leaves it open.
class InstantaneaSqlite {
public:
    explicit InstantaneaSqlite(BaseSqlite& base);
    ~InstantaneaSqlite();
    InstantaneaSqlite(const InstantaneaSqlite&) = delete;
    InstantaneaSqlite& operator=(const InstantaneaSqlite&) = delete;

private:
    BaseSqlite& base_;
    bool propia_ = false;
};

}  // namespace zelvanto
