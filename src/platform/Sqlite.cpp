/*
 * Wraps SQLite's C interface in objects that own the connection, the prepared statements and the
 * transactions, and turns error codes into ErrorSqlite. Statements and transactions keep a
 * reference to their BaseSqlite and pass results through its comprueba, which throws with the
 * file's path. A statement is prepared, bound with pon, stepped with paso while it yields rows,
 * and reset with reinicia before it runs again. Destructors release or roll back without throwing.
 */
#include "platform/Sqlite.h"

#include "platform/Errores.h"

#include <sqlite3.h>

#include <utility>

namespace zelvanto {

namespace {

// With a connection, the text is that of its latest failed call, so this must run before any other
// SQLite call on it.
[[noreturn]] void falla(sqlite3* db, int codigo, const QString& ruta)
{
    const char* detalle = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
    throw ErrorSqlite(codigo, QString::fromUtf8(detalle), ruta);
}

// What the common failures mean, before SQLite's own English words.
QString causaEnEspanol(int codigo)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    switch (codigo & 0xff) {
        case SQLITE_FULL:
            return QStringLiteral("no queda espacio en el disco");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return QStringLiteral("no hay permiso para escribir ahí");
        case SQLITE_CANTOPEN:
            return QStringLiteral("no se pudo abrir el archivo");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("el archivo está dañado");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("otro programa lo tiene ocupado");
        case SQLITE_IOERR:
            return QStringLiteral("el disco no respondió");
        default:
            return {};
    }
}

}  // namespace

// The lambda builds the message before the base class exists, so it uses only the parameters, not
// the members. A code with no Spanish cause shows SQLite's text alone.
ErrorSqlite::ErrorSqlite(int codigo, const QString& detalle, const QString& ruta)
    : Error(
          [&] {
              const QString causa = causaEnEspanol(codigo);
              return QStringLiteral("Error en el registro local de la herramienta (%1): %2")
                  .arg(ruta, causa.isEmpty() ? detalle : causa + QStringLiteral("; ") + detalle);
          }(),
          ruta),
      codigo_(codigo)
{
}

bool ErrorSqlite::archivoDanado() const
{
    const int primario = codigo_ & 0xff;
    return primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT;
}

bool ErrorSqlite::ocupado() const
{
    const int primario = codigo_ & 0xff;
    return primario == SQLITE_BUSY || primario == SQLITE_LOCKED;
}

BaseSqlite::BaseSqlite(const QString& ruta, AccesoSqlite acceso, int esperaOcupadaMs) : ruta_(ruta)
{
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it or its
    // statements at the same time.
    const int r = sqlite3_open_v2(
        ruta.toUtf8().constData(), &db_,
        (acceso == AccesoSqlite::Lectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
            SQLITE_OPEN_NOMUTEX,
        nullptr);
    // SQLite can hand back a handle even when opening fails, and a throwing constructor runs no
    // destructor, so it is closed here. The message is copied first because it belongs to that
    // handle.
    if (r != SQLITE_OK) {
        const QString detalle = QString::fromUtf8(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(r));
        sqlite3_close(db_);
        db_ = nullptr;
        throw ErrorSqlite(r, detalle, ruta);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, esperaOcupadaMs);
}

qint64 BaseSqlite::ultimoId() const
{
    return sqlite3_last_insert_rowid(db_);
}

BaseSqlite::~BaseSqlite()
{
    cierra();
}

void BaseSqlite::cierra()
{
    // The exchange leaves db_ null and closing null does nothing, so the destructor may run after
    // an explicit cierra().
    sqlite3_close_v2(std::exchange(db_, nullptr));
}

void BaseSqlite::comprueba(int codigo) const
{
    // ROW and DONE are the normal results of a step, not failures.
    if (codigo != SQLITE_OK && codigo != SQLITE_ROW && codigo != SQLITE_DONE) {
        falla(db_, codigo, ruta_);
    }
}

void BaseSqlite::ejecuta(const char* sql)
{
    // Execution stops at the first statement that fails; outside a transaction, the earlier ones
    // in the text keep their effect.
    comprueba(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

SentenciaSqlite::SentenciaSqlite(BaseSqlite& base, const char* sql) : base_(base)
{
    // Only the first statement in the text is compiled. On failure st_ stays null and the
    // constructor throws.
    base_.comprueba(sqlite3_prepare_v2(base_.get(), sql, -1, &st_, nullptr));
}

SentenciaSqlite::~SentenciaSqlite()
{
    sqlite3_finalize(st_);
}

void SentenciaSqlite::pon(int parametro, QStringView valor)
{
    const QByteArray utf8 = valor.toUtf8();
    // TRANSIENT makes SQLite copy the bytes, since utf8 dies when this method returns. An empty
    // text is bound as an empty string, not as NULL.
    base_.comprueba(
        sqlite3_bind_text(st_, parametro, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void SentenciaSqlite::pon(int parametro, qint64 valor)
{
    base_.comprueba(sqlite3_bind_int64(st_, parametro, valor));
}

void SentenciaSqlite::ponNulo(int parametro)
{
    base_.comprueba(sqlite3_bind_null(st_, parametro));
}

void SentenciaSqlite::pon(int parametro, const std::optional<qint64>& valor)
{
    if (valor) {
        pon(parametro, *valor);
    } else {
        ponNulo(parametro);
    }
}

bool SentenciaSqlite::paso()
{
    const int r = sqlite3_step(st_);
    base_.comprueba(r);
    return r == SQLITE_ROW;
}

void SentenciaSqlite::reinicia()
{
    // The result of the reset is ignored: it only repeats an error of the last step, which paso()
    // has already thrown.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

QString SentenciaSqlite::texto(int columna) const
{
    // The text is asked for before its length, so that the byte count is that of the UTF-8 form.
    // NULL gives a null QString, while an empty text gives an empty one.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, columna));
    return t != nullptr ? QString::fromUtf8(t, sqlite3_column_bytes(st_, columna)) : QString();
}

QByteArrayView SentenciaSqlite::utf8(int columna) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, columna));
    return t != nullptr ? QByteArrayView(t, sqlite3_column_bytes(st_, columna)) : QByteArrayView();
}

qint64 SentenciaSqlite::entero(int columna) const
{
    // NULL reads as 0 here; use nulo() or enteroOpcional() where the difference matters.
    return sqlite3_column_int64(st_, columna);
}

TransaccionSqlite::TransaccionSqlite(BaseSqlite& base) : base_(base)
{
    // Takes the write lock now, so a busy file fails here and not halfway through the work.
    base_.ejecuta("BEGIN IMMEDIATE");
}

TransaccionSqlite::~TransaccionSqlite()
{
    if (abierta_) {
        // Calls SQLite directly because ejecuta() could throw, and a throw from a destructor ends
        // the program.
        sqlite3_exec(base_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void TransaccionSqlite::confirma()
{
    base_.ejecuta("COMMIT");
    // Cleared only once COMMIT has succeeded; if it throws, the destructor still rolls back.
    abierta_ = false;
}

InstantaneaSqlite::InstantaneaSqlite(BaseSqlite& base) : base_(base)
{
    // Autocommit is off while a transaction is open, and SQLite does not nest BEGIN. propia_ then
    // stays false, so the destructor leaves the outer transaction alone.
    if (sqlite3_get_autocommit(base_.get()) == 0) {
        return;
    }
    // A deferred transaction: the first read fixes the view, and a read-only file can take it.
    base_.ejecuta("BEGIN");
    propia_ = true;
}

InstantaneaSqlite::~InstantaneaSqlite()
{
    if (propia_) {
        sqlite3_exec(base_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool SentenciaSqlite::nulo(int columna) const
{
    return sqlite3_column_type(st_, columna) == SQLITE_NULL;
}

std::optional<qint64> SentenciaSqlite::enteroOpcional(int columna) const
{
    // The type is checked before the value is read, because SQLite does not define the type after
    // a conversion.
    return nulo(columna) ? std::nullopt : std::optional<qint64>(entero(columna));
}

}  // namespace zelvanto
