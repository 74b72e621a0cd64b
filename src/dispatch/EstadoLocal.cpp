#include "dispatch/EstadoLocal.h"

#include "platform/Errores.h"
#include "platform/Sqlite.h"

#include <QDateTime>
#include <QFile>

#include <string>

namespace zelvanto {

namespace {

constexpr qint64 kVersionEsquema = 2;

// WAL with full syncs: a commit is on the disk when it returns, and a crash leaves the last one.
const char* const kEsquema =
    "CREATE TABLE IF NOT EXISTS envio_confirmado("
    "  clave TEXT PRIMARY KEY, contenido TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS confirmacion("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), empresa TEXT NOT NULL, lista TEXT NOT NULL,"
    "  momento TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS bascula("
    "  direccion TEXT PRIMARY KEY, entrada TEXT, estado TEXT NOT NULL, ultimo_intento TEXT NOT NULL,"
    "  ultimo_exito TEXT, falla_desde TEXT, fallos_seguidos INTEGER NOT NULL, ultimo_error TEXT,"
    "  articulos INTEGER) WITHOUT ROWID;";

QString TextoMomento(const QDateTime& momento)
{
    return momento.isValid() ? momento.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime MomentoDe(const QString& texto)
{
    return texto.isEmpty() ? QDateTime() : QDateTime::fromString(texto, Qt::ISODateWithMs).toLocalTime();
}

constexpr const char* kColumnasBascula =
    "SELECT direccion, entrada, estado, ultimo_intento, ultimo_exito, falla_desde, fallos_seguidos, ultimo_error, "
    "articulos FROM bascula";

EstadoDeBascula LeeBascula(const SentenciaSqlite& q)
{
    EstadoDeBascula b;
    b.direccion = q.texto(0);
    b.entrada = q.texto(1);
    b.estado = EstadoDeCodigo(q.texto(2)).value_or(EstadoBascula::Fallida);
    b.ultimoIntento = MomentoDe(q.texto(3));
    b.ultimoExito = MomentoDe(q.texto(4));
    b.fallaDesde = MomentoDe(q.texto(5));
    b.fallosSeguidos = static_cast<int>(q.entero(6));
    b.ultimoError = q.texto(7);
    if (!q.nulo(8)) {
        b.articulos = q.entero(8);
    }
    return b;
}

// The state after one more send.
EstadoDeBascula Siguiente(const std::optional<EstadoDeBascula>& antes, const ResultadoBascula& r,
                          const QDateTime& momento)
{
    EstadoDeBascula b = antes.value_or(EstadoDeBascula{});
    b.direccion = r.direccion();
    if (!r.entrada.isEmpty()) {
        b.entrada = r.entrada;
    }
    b.estado = r.estado;
    b.ultimoIntento = momento;
    if (r.estado == EstadoBascula::Ok) {
        b.ultimoExito = momento;
        b.fallaDesde = QDateTime();
        b.fallosSeguidos = 0;
        b.ultimoError.clear();
        if (r.articulos) {
            b.articulos = r.articulos;
        }
    } else {
        if (b.fallosSeguidos == 0) {
            b.fallaDesde = momento;
        }
        ++b.fallosSeguidos;
        b.ultimoError = r.detalle;
    }
    return b;
}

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
        "PRAGMA user_version = 2;"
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

std::vector<EstadoDeBascula> EstadoLocal::registraEnvio(const std::vector<ResultadoBascula>& resultados,
                                                        const QDateTime& momento)
{
    BaseSqlite& b = base();
    TransaccionSqlite t(b);
    SentenciaSqlite lee(b, (std::string(kColumnasBascula) + " WHERE direccion = ?1").c_str());
    SentenciaSqlite guarda(b,
                           "INSERT OR REPLACE INTO bascula(direccion, entrada, estado, ultimo_intento, ultimo_exito, "
                           "falla_desde, fallos_seguidos, ultimo_error, articulos) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const auto momentoONulo = [&guarda](int parametro, const QDateTime& m) {
        if (m.isValid()) {
            guarda.pon(parametro, TextoMomento(m));
        } else {
            guarda.ponNulo(parametro);
        }
    };
    std::vector<EstadoDeBascula> cambiadas;
    for (const ResultadoBascula& r : resultados) {
        lee.reinicia();
        lee.pon(1, r.direccion());
        std::optional<EstadoDeBascula> antes;
        if (lee.paso()) {
            antes = LeeBascula(lee);
        }
        const EstadoDeBascula despues = Siguiente(antes, r, momento);
        guarda.reinicia();
        guarda.pon(1, despues.direccion);
        guarda.pon(2, despues.entrada);
        guarda.pon(3, CodigoDeEstado(despues.estado));
        guarda.pon(4, TextoMomento(despues.ultimoIntento));
        momentoONulo(5, despues.ultimoExito);
        momentoONulo(6, despues.fallaDesde);
        guarda.pon(7, qint64{despues.fallosSeguidos});
        guarda.pon(8, despues.ultimoError);
        if (despues.articulos) {
            guarda.pon(9, *despues.articulos);
        } else {
            guarda.ponNulo(9);
        }
        guarda.paso();
        if (!antes || antes->estado != despues.estado) {
            cambiadas.push_back(despues);
        }
    }
    t.confirma();
    return cambiadas;
}

std::vector<EstadoDeBascula> EstadoLocal::basculas()
{
    SentenciaSqlite q(base(), (std::string(kColumnasBascula) + " ORDER BY entrada, direccion").c_str());
    std::vector<EstadoDeBascula> r;
    while (q.paso()) {
        r.push_back(LeeBascula(q));
    }
    return r;
}

}  // namespace zelvanto
