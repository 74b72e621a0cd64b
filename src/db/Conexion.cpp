#include "db/Conexion.h"
#include "platform/Errores.h"

#include "db/Consulta.h"
#include "db/Fb.h"
#include "db/Transaccion.h"

#include <algorithm>
#include <stdexcept>

namespace zelvanto {

using namespace Firebird;

namespace {

struct EtiquetaDpb {
    const char* nombre;
    unsigned char etiqueta;
    bool texto;  // text sent as UTF-8; otherwise a literal
};

constexpr EtiquetaDpb kEtiquetas[] = {
    {"user_name", isc_dpb_user_name, true},
    {"password", isc_dpb_password, true},
    {"sql_role_name", isc_dpb_sql_role_name, true},
    {"lc_ctype", isc_dpb_lc_ctype, false},
};

// Logins and paths travel as UTF-8 and say so: left unmarked, the client would read them in the
// process's locale, and "contraseña" would fail under C or be sent as other bytes than typed.
void agregaLineas(IXpbBuilder* dpb, ThrowStatusWrapper* st, const QStringList& lineas)
{
    dpb->insertTag(st, isc_dpb_utf8_filename);
    for (const QString& linea : lineas) {
        const qsizetype igual = linea.indexOf(u'=');
        const QString nombre = (igual < 0 ? linea : linea.left(igual)).trimmed().toLower();
        const QString valor = igual < 0 ? QString() : linea.mid(igual + 1);
        const auto* e = std::find_if(std::begin(kEtiquetas), std::end(kEtiquetas),
                                     [&](const EtiquetaDpb& x) { return nombre == QLatin1String(x.nombre); });
        if (e == std::end(kEtiquetas)) {
            throw Error(QStringLiteral("Parámetro de conexión desconocido: ") + nombre);
        }
        const QByteArray bytes = e->texto ? valor.toUtf8() : valor.toLatin1();
        dpb->insertBytes(st, e->etiqueta, bytes.constData(), static_cast<unsigned>(bytes.size()));
    }
}

}  // namespace

Conexion::Conexion(QString nombre, const CodigoAnsi& codigo) : nombre_(std::move(nombre)), codigo_(codigo) {}

Conexion::~Conexion()
{
    cierra();
}

std::vector<unsigned char> Conexion::dpb() const
{
    return fb::llama(codigo_, [&](ThrowStatusWrapper* st) {
        const fb::Desechable<IXpbBuilder> b(fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
        agregaLineas(b.get(), st, parametros);
        const unsigned char* p = b->getBuffer(st);
        return std::vector<unsigned char>(p, p + b->getBufferLength(st));
    });
}

void Conexion::abre()
{
    cierra();
    const std::vector<unsigned char> bytes = dpb();
    const QByteArray ruta = baseDatos.toUtf8();
    attachment_.pon(fb::llama(codigo_, [&](ThrowStatusWrapper* st) {
        const fb::Contado<IProvider> proveedor(fb::master()->getDispatcher());
        return proveedor->attachDatabase(st, ruta.constData(), static_cast<unsigned>(bytes.size()), bytes.data());
    }));
}

bool Conexion::responde() const noexcept
{
    if (!abierta()) {
        return false;
    }
    try {
        fb::llama(codigo_, [&](ThrowStatusWrapper* st) { attachment_->ping(st); });
        return true;
    } catch (...) {
        return false;
    }
}

void Conexion::creaBaseDatos(int tamanoPagina)
{
    cierra();
    const QByteArray ruta = baseDatos.toUtf8();
    attachment_.pon(fb::llama(codigo_, [&](ThrowStatusWrapper* st) {
        const fb::Desechable<IXpbBuilder> b(fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
        agregaLineas(b.get(), st, parametros);
        b->insertInt(st, isc_dpb_sql_dialect, dialecto);
        b->insertInt(st, isc_dpb_page_size, tamanoPagina);
        const fb::Contado<IProvider> proveedor(fb::master()->getDispatcher());
        return proveedor->createDatabase(st, ruta.constData(), b->getBufferLength(st), b->getBuffer(st));
    }));
}

void Conexion::cierra() noexcept
{
    if (!attachment_) {
        return;
    }
    for (Consulta* c : consultas_) {
        c->liberaSentencia();
    }
    for (Transaccion* t : transacciones_) {
        t->descarta();
    }
    attachment_.cierra();
}

void Conexion::olvida(Transaccion* t)
{
    std::erase(transacciones_, t);
}

void Conexion::olvida(Consulta* c)
{
    std::erase(consultas_, c);
}

void Conexion::transaccionTerminada(Transaccion& t) noexcept
{
    for (Consulta* c : consultas_) {
        if (&c->transaccion() == &t) {
            c->abandonaCursor();
        }
    }
}

}  // namespace zelvanto
