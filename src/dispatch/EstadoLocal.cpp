#include "dispatch/EstadoLocal.h"

#include "platform/Errores.h"
#include "platform/Sqlite.h"

#include <QDateTime>
#include <QFile>

namespace zelvanto {

namespace {

constexpr qint64 kVersionEsquema = 1;

// WAL with full syncs: a commit is on the disk when it returns, and a crash leaves the last one.
const char* const kEsquema =
    "CREATE TABLE IF NOT EXISTS envio_confirmado("
    "  clave TEXT PRIMARY KEY, contenido TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS confirmacion("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), empresa TEXT NOT NULL, lista TEXT NOT NULL,"
    "  momento TEXT NOT NULL);";

}  // namespace

EstadoLocal::EstadoLocal(QString ruta) : ruta_(std::move(ruta)) {}

EstadoLocal::~EstadoLocal() = default;

void EstadoLocal::abre()
{
    auto base = std::make_unique<BaseSqlite>(ruta_);
    base->ejecuta("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
    SentenciaSqlite version(*base, "PRAGMA user_version");
    version.paso();
    const qint64 v = version.entero(0);
    if (v > kVersionEsquema) {
        throw Error(QStringLiteral("El registro local de la herramienta es de una versión más nueva: ") + ruta_, ruta_);
    }
    base->ejecuta(kEsquema);
    base->ejecuta(
        "PRAGMA user_version = 1;"
        "CREATE TEMP TABLE IF NOT EXISTS pendiente("
        "  clave TEXT PRIMARY KEY, orden INTEGER NOT NULL, contenido TEXT NOT NULL) WITHOUT ROWID;");
    base_ = std::move(base);
}

BaseSqlite& EstadoLocal::base()
{
    if (base_) {
        return *base_;
    }
    try {
        abre();
    } catch (const ErrorSqlite& e) {
        if (!e.archivoDanado()) {
            throw;
        }
        // Nothing in it is worth more than one full send: kept aside for whoever wants to look.
        const QString aparte = ruta_ + QStringLiteral(".danado");
        QFile::remove(aparte);
        if (!QFile::rename(ruta_, aparte)) {
            throw;
        }
        QFile::remove(ruta_ + QStringLiteral("-wal"));
        QFile::remove(ruta_ + QStringLiteral("-shm"));
        abre();
    }
    return *base_;
}

bool EstadoLocal::confirmado(const QString& empresa, const QString& lista)
{
    SentenciaSqlite q(base(), "SELECT 1 FROM confirmacion WHERE id = 1 AND empresa = ?1 AND lista = ?2");
    q.pon(1, empresa);
    q.pon(2, lista);
    return q.paso();
}

void EstadoLocal::empiezaLineas()
{
    BaseSqlite& b = base();
    if (enLineas_) {
        b.ejecuta("ROLLBACK");
        enLineas_ = false;
    }
    b.ejecuta("DELETE FROM temp.pendiente");
    // One transaction for all of them: a company's worth of rows in a fraction of a second.
    b.ejecuta("BEGIN");
    enLineas_ = true;
    orden_ = 0;
    if (!inserta_) {
        inserta_ = std::make_unique<SentenciaSqlite>(
            b,
            "INSERT INTO temp.pendiente(clave, orden, contenido) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(clave) DO UPDATE SET orden = excluded.orden, contenido = excluded.contenido");
    }
}

void EstadoLocal::agrega(QStringView clave, QStringView contenido)
{
    if (!enLineas_) {
        throw Error(QStringLiteral("Líneas del registro local agregadas fuera de un ciclo"));
    }
    inserta_->reinicia();
    inserta_->pon(1, clave);
    inserta_->pon(2, ++orden_);
    inserta_->pon(3, contenido);
    inserta_->paso();
}

void EstadoLocal::terminaLineas()
{
    if (enLineas_) {
        enLineas_ = false;
        base().ejecuta("COMMIT");
    }
}

qint64 EstadoLocal::cambios(const std::function<void(const QString&)>& cada)
{
    SentenciaSqlite q(base(),
                      "SELECT p.contenido FROM temp.pendiente p LEFT JOIN envio_confirmado c ON c.clave = p.clave "
                      "WHERE c.contenido IS NOT p.contenido ORDER BY p.orden");
    qint64 n = 0;
    while (q.paso()) {
        cada(q.texto(0));
        ++n;
    }
    return n;
}

qint64 EstadoLocal::lineas()
{
    SentenciaSqlite q(base(), "SELECT count(*) FROM temp.pendiente");
    q.paso();
    return q.entero(0);
}

void EstadoLocal::olvidaConfirmacion()
{
    base().ejecuta("DELETE FROM confirmacion");
}

void EstadoLocal::confirma(const QString& empresa, const QString& lista, bool completo)
{
    BaseSqlite& b = base();
    TransaccionSqlite t(b);
    if (completo) {
        b.ejecuta(
            "DELETE FROM envio_confirmado;"
            "INSERT INTO envio_confirmado(clave, contenido) SELECT clave, contenido FROM temp.pendiente;");
    } else {
        // Only the lines that went: the rest are confirmed as they stand.
        b.ejecuta(
            "INSERT INTO envio_confirmado(clave, contenido) SELECT p.clave, p.contenido FROM temp.pendiente p "
            "LEFT JOIN envio_confirmado c ON c.clave = p.clave WHERE c.contenido IS NOT p.contenido "
            "ON CONFLICT(clave) DO UPDATE SET contenido = excluded.contenido;");
    }
    SentenciaSqlite q(b, "INSERT OR REPLACE INTO confirmacion(id, empresa, lista, momento) VALUES (1, ?1, ?2, ?3)");
    q.pon(1, empresa);
    q.pon(2, lista);
    q.pon(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    q.paso();
    t.confirma();
}

}  // namespace zelvanto
