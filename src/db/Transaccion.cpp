/*
 * Starts, commits and rolls back one transaction, and keeps its connection informed. The handle in
 * transaccion_ is the whole state: activa() is true exactly while it is set. The object registers
 * itself on construction and signs off on destruction, so the connection must outlive it. Before
 * each ending the connection is told, then the client call is made, and only its success clears
 * the handle.
 */
#include "db/Transaccion.h"
#include "platform/Errores.h"

#include "db/Conexion.h"
#include "db/Fb.h"

#include <algorithm>
#include <stdexcept>

namespace zelvanto {

using namespace Firebird;

namespace {

struct EtiquetaTpb {
    const char* nombre;
    unsigned char etiqueta;
};

// Names are in lower case because tpb() lowercases a line before looking it up.
constexpr EtiquetaTpb kEtiquetas[] = {
    {"write", isc_tpb_write},
    {"read", isc_tpb_read},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"read_committed", isc_tpb_read_committed},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
};

}  // namespace

QStringList LineasTransaccion(AccesoTransaccion acceso)
{
    return {acceso == AccesoTransaccion::Lectura ? QStringLiteral("read") : QStringLiteral("write"),
            QStringLiteral("nowait"), QStringLiteral("rec_version"), QStringLiteral("read_committed")};
}

Transaccion::Transaccion(Conexion& conexion, QString nombre) : conexion_(conexion), nombre_(std::move(nombre))
{
    conexion_.registra(this);
}

Transaccion::Transaccion(Conexion& conexion, QString nombre, AccesoTransaccion acceso)
    : Transaccion(conexion, std::move(nombre))
{
    parametros = LineasTransaccion(acceso);
}

Transaccion::~Transaccion()
{
    // Rolls back whatever is still open while the object is registered, and signs off only
    // afterwards.
    descarta();
    conexion_.olvida(this);
}

std::vector<unsigned char> Transaccion::tpb() const
{
    return fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) {
        const fb::Desechable<IXpbBuilder> b(fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
        for (const QString& linea : parametros) {
            const QString nombre = linea.trimmed().toLower();
            const auto* e = std::find_if(std::begin(kEtiquetas), std::end(kEtiquetas),
                                         [&](const EtiquetaTpb& x) { return nombre == QLatin1String(x.nombre); });
            if (e == std::end(kEtiquetas)) {
                // An empty line matches no name either and ends up here.
                throw Error(QStringLiteral("Parámetro de transacción desconocido: ") + nombre);
            }
            b->insertTag(st, e->etiqueta);
        }
        const unsigned char* p = b->getBuffer(st);
        // Copied out because the buffer belongs to the builder, which is disposed on return.
        return std::vector<unsigned char>(p, p + b->getBufferLength(st));
    });
}

void Transaccion::inicia()
{
    // Starting twice keeps the running transaction, together with the parameters it was started
    // with.
    if (activa()) {
        return;
    }
    if (!conexion_.abierta()) {
        throw Error(QStringLiteral("La base de datos no está conectada"), conexion_.baseDatos);
    }
    // `parametros` is read at each start, so a change takes effect with the next transaction; a
    // bad line throws before the server is asked.
    const std::vector<unsigned char> bytes = tpb();
    // pon() runs only once the start has succeeded; after a failure the object stays inactive and
    // can be started again.
    transaccion_.pon(fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) {
        return conexion_.attachment()->startTransaction(st, static_cast<unsigned>(bytes.size()), bytes.data());
    }));
}

void Transaccion::confirma()
{
    if (!activa()) {
        return;
    }
    conexion_.transaccionTerminada(*this);
    // When the commit fails this throws before the handle is cleared: the transaction stays active
    // and the caller can still call cancela(), as EjecutorScript does.
    fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) { transaccion_->commit(st); });
    transaccion_.olvida();  // a successful commit has released the interface
}

void Transaccion::cancela()
{
    if (!activa()) {
        return;
    }
    conexion_.transaccionTerminada(*this);
    fb::llama(conexion_.codigo(), [&](ThrowStatusWrapper* st) { transaccion_->rollback(st); });
    // Without this the holder would later roll back an interface that the successful rollback has
    // already released.
    transaccion_.olvida();
}

void Transaccion::descarta() noexcept
{
    if (!activa()) {
        return;
    }
    conexion_.transaccionTerminada(*this);
    // Unlike cancela(), a failed rollback is swallowed and the interface released, so the object
    // ends inactive either way.
    transaccion_.cierra();
}

}  // namespace zelvanto
