#include "estado/AlmacenLocal.h"

#include "platform/Errores.h"

#include <QFile>

#include <array>
#include <string>
#include <utility>

namespace zelvanto {

namespace {

// Each step takes the store from the version of its index to the next, in one transaction with
// its version number: a store left by any earlier program comes up to date and keeps what it held.
constexpr std::array<const char*, AlmacenLocal::kVersion> kPasos{
    // 0 to 1: what every scale last confirmed.
    "CREATE TABLE IF NOT EXISTS envio_confirmado("
    "  clave TEXT PRIMARY KEY, contenido TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS confirmacion("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), empresa TEXT NOT NULL, lista TEXT NOT NULL,"
    "  momento TEXT NOT NULL);",
    // 1 to 2: how each scale has been doing.
    "CREATE TABLE IF NOT EXISTS bascula("
    "  direccion TEXT PRIMARY KEY, entrada TEXT, estado TEXT NOT NULL, ultimo_intento TEXT NOT NULL,"
    "  ultimo_exito TEXT, falla_desde TEXT, fallos_seguidos INTEGER NOT NULL, ultimo_error TEXT,"
    "  articulos INTEGER) WITHOUT ROWID;",
    // 2 to 3: the history and whether the price changes are heard.
    "CREATE TABLE IF NOT EXISTS ciclo("
    "  id INTEGER PRIMARY KEY, inicio TEXT NOT NULL, duracion_ms INTEGER NOT NULL, origen TEXT NOT NULL,"
    "  completo INTEGER NOT NULL, leidos INTEGER NOT NULL, enviados INTEGER NOT NULL, rechazados INTEGER NOT NULL,"
    "  fin TEXT NOT NULL, correo TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ciclo_por_inicio ON ciclo(inicio);"
    "CREATE TABLE IF NOT EXISTS ciclo_bascula("
    "  ciclo INTEGER NOT NULL, orden INTEGER NOT NULL, entrada TEXT NOT NULL, ip TEXT NOT NULL,"
    "  puerto INTEGER NOT NULL, estado TEXT NOT NULL, articulos INTEGER, ms INTEGER, detalle TEXT NOT NULL,"
    "  PRIMARY KEY (ciclo, orden)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS escucha("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), escuchando INTEGER NOT NULL, motivo TEXT NOT NULL,"
    "  desde TEXT NOT NULL, proceso INTEGER NOT NULL);",
    // 3 to 4: the record as the lines every scale should hold, each line with the generation it last
    // changed in, and the generation each scale holds. A record confirmed before was held by every
    // scale whose last send went well.
    "ALTER TABLE envio_confirmado ADD COLUMN generacion INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX IF NOT EXISTS envio_por_generacion ON envio_confirmado(generacion);"
    "ALTER TABLE confirmacion ADD COLUMN generacion INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE confirmacion ADD COLUMN generacion_salida INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE IF NOT EXISTS entrega("
    "  direccion TEXT PRIMARY KEY, generacion INTEGER NOT NULL, completo_debido INTEGER NOT NULL DEFAULT 0)"
    "  WITHOUT ROWID;"
    "INSERT OR IGNORE INTO entrega(direccion, generacion)"
    "  SELECT direccion, 0 FROM bascula WHERE estado = 'OK' AND EXISTS (SELECT 1 FROM confirmacion);"
    // and the list of refused keys last mailed, so the same list is not mailed on every change.
    "CREATE TABLE IF NOT EXISTS correo_enviado("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), huella TEXT NOT NULL, momento TEXT NOT NULL);"
    // And whether the price changes are heard, per process, with a mark each one that listens
    // renews while it is alive.
    "CREATE TABLE IF NOT EXISTS escucha_proceso("
    "  proceso INTEGER PRIMARY KEY, escuchando INTEGER NOT NULL, motivo TEXT NOT NULL, desde TEXT NOT NULL,"
    "  latido TEXT NOT NULL);"
    "INSERT OR IGNORE INTO escucha_proceso(proceso, escuchando, motivo, desde, latido)"
    "  SELECT proceso, escuchando, motivo, desde, desde FROM escucha;",
    // 4 to 5: the settings the record's lines were made with (key role, switches), which are part of
    // what it is, as its company and list are; when each scale last took a whole send (the daily one
    // is owed from it, so a restart sends what each scale lacks), and how many items one keeps that
    // cannot hold every line after a whole send; the sends under way, so a scale being sent to is not
    // called behind; and what other programs ask of the one that sends: a send, and a look at the
    // settings they saved.
    "ALTER TABLE confirmacion ADD COLUMN ajustes TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE entrega ADD COLUMN ultimo_completo TEXT;"
    "UPDATE entrega SET ultimo_completo = strftime('%Y-%m-%dT%H:%M:%fZ', 'now');"
    "ALTER TABLE entrega ADD COLUMN corta INTEGER;"
    "CREATE TABLE IF NOT EXISTS envio_en_curso("
    "  direccion TEXT PRIMARY KEY, generacion INTEGER NOT NULL, proceso INTEGER NOT NULL, desde TEXT NOT NULL)"
    "  WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS pedido("
    "  id INTEGER PRIMARY KEY, origen TEXT NOT NULL, momento TEXT NOT NULL, proceso INTEGER NOT NULL,"
    "  tomado TEXT, fin TEXT);"
    "CREATE TABLE IF NOT EXISTS ajustes_guardados("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), veces INTEGER NOT NULL, momento TEXT NOT NULL,"
    "  proceso INTEGER NOT NULL);",
};

qint64 VersionDe(BaseSqlite& base)
{
    SentenciaSqlite q(base, "PRAGMA user_version");
    q.paso();
    return q.entero(0);
}

// From the version the store has to this program's, one step at a time.
void Actualiza(BaseSqlite& base, qint64 desde)
{
    for (qint64 v = desde; v < AlmacenLocal::kVersion; ++v) {
        TransaccionSqlite t(base);
        base.ejecuta(kPasos.at(static_cast<size_t>(v)));
        base.ejecuta(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
        t.confirma();
    }
}

}  // namespace

QString TextoMomento(const QDateTime& momento)
{
    return momento.isValid() ? momento.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime MomentoDe(const QString& texto)
{
    return texto.isEmpty() ? QDateTime() : QDateTime::fromString(texto, Qt::ISODateWithMs).toLocalTime();
}

AlmacenLocal::AlmacenLocal(QString ruta, AccesoSqlite acceso, std::chrono::milliseconds esperaOcupada)
    : ruta_(std::move(ruta)),
      acceso_(acceso),
      esperaOcupada_(soloLectura() ? std::chrono::milliseconds(kEsperaOcupadaMs) : esperaOcupada)
{
}

AlmacenLocal::~AlmacenLocal() = default;

void AlmacenLocal::abre()
{
    if (soloLectura() && !QFile::exists(ruta_)) {
        throw Error(QStringLiteral("Todavía no hay registro de envíos en ") + ruta_ +
                        QStringLiteral(": el programa no ha terminado ningún ciclo en esta carpeta."),
                    ruta_);
    }
    auto base = std::make_unique<BaseSqlite>(ruta_, acceso_, static_cast<int>(esperaOcupada_.count()));
    // Before anything is set on it: a newer program's store is left exactly as it is.
    const qint64 v = VersionDe(*base);
    if (v > kVersion) {
        throw Error(QStringLiteral("El registro local de la herramienta es de una versión más nueva: ") + ruta_, ruta_);
    }
    if (!soloLectura()) {
        // The journal stays in proportion to a store of a few hundred kilobytes: checkpointed every
        // 64 pages and cut back to 256 KiB when it starts over, not kept at its largest for ever.
        base->ejecuta(
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 64;"
            "PRAGMA journal_size_limit = 262144;");
    }
    if (soloLectura()) {
        if (v < kVersion) {
            throw Error(QStringLiteral("El registro local de la herramienta es de una versión anterior: ") + ruta_ +
                            QStringLiteral(". El programa lo pone al día en su próximo ciclo."),
                        ruta_);
        }
    } else {
        Actualiza(*base, v);
    }
    base_ = std::move(base);
}

BaseSqlite& AlmacenLocal::base()
{
    if (base_) {
        return *base_;
    }
    try {
        abre();
    } catch (const ErrorSqlite& e) {
        if (!e.archivoDanado() || soloLectura()) {
            throw;
        }
        aparta();
        abre();
    }
    return *base_;
}

void AlmacenLocal::aparta()
{
    // Nothing in it is worth more than one full send: kept aside for whoever wants to look.
    const QString aparte = ruta_ + QStringLiteral(".danado");
    QFile::remove(aparte);
    if (!QFile::rename(ruta_, aparte)) {
        throw Error(QStringLiteral("No se pudo apartar el registro local dañado: ") + ruta_, ruta_);
    }
    QFile::remove(ruta_ + QStringLiteral("-wal"));
    QFile::remove(ruta_ + QStringLiteral("-shm"));
    ++epoca_;
}

bool AlmacenLocal::apartaSiDanado(const std::exception& error) noexcept
{
    const auto* e = dynamic_cast<const ErrorSqlite*>(&error);
    if (e == nullptr || !e->archivoDanado() || soloLectura() || !base_) {
        return false;
    }
    // Statements prepared on it may outlive this call, so the connection stays; its file goes
    // first, as Windows renames no file that is open (it closes with the last statement, and a
    // file still open is set aside at the next use instead).
    apartadas_.push_back(std::move(base_));
    apartadas_.back()->cierra();
    try {
        aparta();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<QString> AlmacenLocal::fallo(const QString& que, const std::exception& error) noexcept
{
    try {
        QString texto = que + TextoDeError(error);
        if (apartaSiDanado(error)) {
            // Said whatever was said before: the file is a new one now.
            falloDicho_ = false;
            texto += QStringLiteral(". El registro local de la herramienta estaba dañado: se apartó como ") + ruta_ +
                     QStringLiteral(".danado y se empieza uno nuevo.");
        }
        if (std::exchange(falloDicho_, true)) {
            return std::nullopt;
        }
        return texto;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

qint64 AlmacenLocal::versionDatos()
{
    SentenciaSqlite q(base(), "PRAGMA data_version");
    q.paso();
    return q.entero(0);
}

}  // namespace zelvanto
