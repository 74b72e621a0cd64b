#include "estado/RegistroEnvios.h"

#include "estado/AlmacenLocal.h"
#include "platform/Errores.h"
#include "platform/Sqlite.h"

#include <QDateTime>

namespace zelvanto {

namespace {

// Two independent hashes of a line's UTF-8 bytes: equal lines always match, and different ones
// match by chance about once in 2^128.
std::pair<size_t, size_t> HuellaDe(QByteArrayView utf8)
{
    return {qHash(utf8, size_t{0x9E3779B97F4A7C15ULL}), qHash(utf8, size_t{0xC2B2AE3D27D4EB4FULL})};
}

}  // namespace

RegistroEnvios::RegistroEnvios(AlmacenLocal& almacen) : almacen_(almacen) {}

RegistroEnvios::~RegistroEnvios()
{
    cierraLineas();
}

template <typename Paso>
auto RegistroEnvios::paso(Paso&& p) -> decltype(p())
{
    try {
        return p();
    } catch (...) {
        completoPendiente_ = true;
        throw;
    }
}

bool RegistroEnvios::vaCompleto(bool soloCambios, bool pedido, const QString& empresa, const QString& lista)
{
    if (!soloCambios || pedido || completoPendiente_) {
        return true;
    }
    return paso([&] { return !confirmado(empresa, lista); });
}

bool RegistroEnvios::confirmado(const QString& empresa, const QString& lista)
{
    SentenciaSqlite q(almacen_.base(), "SELECT 1 FROM confirmacion WHERE id = 1 AND empresa = ?1 AND lista = ?2");
    q.pon(1, empresa);
    q.pon(2, lista);
    return q.paso();
}

QHash<QString, QString> RegistroEnvios::lineasConfirmadas()
{
    SentenciaSqlite q(almacen_.base(), "SELECT clave, contenido FROM envio_confirmado");
    QHash<QString, QString> r;
    while (q.paso()) {
        r.insert(q.texto(0), q.texto(1));
    }
    return r;
}

void RegistroEnvios::empiezaLineas()
{
    paso([this] {
        BaseSqlite& b = almacen_.base();
        abandonaLineas();
        lineasCiclo_.clear();
        distintas_ = 0;
        if (!inserta_) {
            // A cycle's lines live for one cycle: in memory, never spilled to a file of their own.
            b.ejecuta(
                "PRAGMA temp_store = MEMORY;"
                "CREATE TEMP TABLE IF NOT EXISTS pendiente("
                "  clave TEXT PRIMARY KEY, orden INTEGER NOT NULL, contenido TEXT NOT NULL) WITHOUT ROWID;");
            inserta_ = std::make_unique<SentenciaSqlite>(
                b,
                "INSERT INTO temp.pendiente(clave, orden, contenido) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(clave) DO UPDATE SET orden = excluded.orden, contenido = excluded.contenido");
            quita_ = std::make_unique<SentenciaSqlite>(b, "DELETE FROM temp.pendiente WHERE clave = ?1");
        }
        b.ejecuta("DELETE FROM temp.pendiente");
        // One transaction for the lines that differ: a company's worth in a fraction of a second.
        b.ejecuta("BEGIN");
        enLineas_ = true;
        orden_ = 0;
        SentenciaSqlite q(b, "SELECT clave, contenido FROM envio_confirmado");
        while (q.paso()) {
            LineaDelCiclo& l = lineasCiclo_[q.texto(0)];
            l.confirmada = true;
            l.huella = HuellaDe(q.utf8(1));
        }
        // Of the snapshot just read: what confirma() checks the comparison against.
        versionLeida_ = almacen_.versionDatos();
    });
}

void RegistroEnvios::pendiente(const QString& clave, QStringView contenido)
{
    inserta_->reinicia();
    inserta_->pon(1, clave);
    inserta_->pon(2, ++orden_);
    inserta_->pon(3, contenido);
    inserta_->paso();
}

void RegistroEnvios::agrega(QStringView clave, QStringView contenido)
{
    paso([&] {
        if (!enLineas_) {
            throw Error(QStringLiteral("Líneas del registro local agregadas fuera de un ciclo"));
        }
        const QString k = clave.toString();
        LineaDelCiclo& l = lineasCiclo_[k];
        if (!l.vista) {
            l.vista = true;
            ++distintas_;
        }
        if (l.confirmada && l.huella == HuellaDe(contenido.toUtf8())) {
            // As confirmed: nothing to send; an earlier line of this cycle for the key is undone.
            if (std::exchange(l.pendiente, false)) {
                quita_->reinicia();
                quita_->pon(1, k);
                quita_->paso();
            }
            return;
        }
        l.pendiente = true;
        pendiente(k, contenido);
    });
}

void RegistroEnvios::terminaLineas()
{
    paso([this] {
        if (enLineas_) {
            // Still open when COMMIT fails, so that abandonaLineas() rolls it back.
            almacen_.base().ejecuta("COMMIT");
            enLineas_ = false;
        }
    });
}

void RegistroEnvios::abandonaLineas() noexcept
{
    if (!enLineas_) {
        return;
    }
    enLineas_ = false;
    try {
        almacen_.base().ejecuta("ROLLBACK");
    } catch (const std::exception&) {
        // SQLite has rolled back by itself when ROLLBACK fails
    }
}

void RegistroEnvios::cierraLineas() noexcept
{
    abandonaLineas();
    lineasCiclo_ = {};
    distintas_ = 0;
}

qint64 RegistroEnvios::cambios(const std::function<void(const QString&)>& cada)
{
    return paso([&] {
        SentenciaSqlite q(almacen_.base(), "SELECT contenido FROM temp.pendiente ORDER BY orden");
        qint64 n = 0;
        while (q.paso()) {
            cada(q.texto(0));
            ++n;
        }
        return n;
    });
}

void RegistroEnvios::olvidaConfirmacion()
{
    // Whatever becomes of this send, until it is confirmed the next one goes whole.
    completoPendiente_ = true;
    almacen_.base().ejecuta("DELETE FROM confirmacion");
}

bool RegistroEnvios::confirma(const QString& empresa, const QString& lista, bool completo)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    if (almacen_.versionDatos() != versionLeida_) {
        return false;
    }
    if (completo) {
        // A full send leaves the scales with the cycle's lines alone.
        SentenciaSqlite quita(b, "DELETE FROM envio_confirmado WHERE clave = ?1");
        for (auto l = lineasCiclo_.cbegin(); l != lineasCiclo_.cend(); ++l) {
            if (l->confirmada && !l->vista) {
                quita.reinicia();
                quita.pon(1, l.key());
                quita.paso();
            }
        }
    }
    // Only the lines that differed are written; the rest are confirmed as they stand.
    b.ejecuta(
        "INSERT INTO envio_confirmado(clave, contenido) SELECT clave, contenido FROM temp.pendiente WHERE true "
        "ON CONFLICT(clave) DO UPDATE SET contenido = excluded.contenido;");
    SentenciaSqlite q(b, "INSERT OR REPLACE INTO confirmacion(id, empresa, lista, momento) VALUES (1, ?1, ?2, ?3)");
    q.pon(1, empresa);
    q.pon(2, lista);
    q.pon(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    q.paso();
    t.confirma();
    completoPendiente_ = false;
    return true;
}

}  // namespace zelvanto
