/*
 * Carries out user actions through the service manager, one short session for each call. The
 * public methods differ only in the action tag and in whether a password goes along; ejecuta()
 * does the rest. It builds the sign-in block from the parameter lines, attaches, starts the
 * action, reads its output to the end and detaches. Nothing of the session is kept in the object.
 */
#include "db/ServicioUsuarios.h"
#include "platform/Errores.h"

#include "db/Fb.h"

#include <array>
#include <stdexcept>

namespace zelvanto {

using namespace Firebird;

namespace {

// UTF-8, as the attach block declares: the client then neither reads the names and passwords in
// the process's locale nor changes their bytes.
void insertaTexto(IXpbBuilder* b, ThrowStatusWrapper* st, unsigned char etiqueta, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    b->insertBytes(st, etiqueta, bytes.constData(), static_cast<unsigned>(bytes.size()));
}

}  // namespace

void ServicioUsuarios::agrega() const
{
    ejecuta(isc_action_svc_add_user, true);
}

void ServicioUsuarios::modifica() const
{
    ejecuta(isc_action_svc_modify_user, true);
}

void ServicioUsuarios::elimina() const
{
    ejecuta(isc_action_svc_delete_user, false);
}

void ServicioUsuarios::ejecuta(unsigned char accion, bool conPassword) const
{
    const QByteArray direccion =
        (servidor.isEmpty() ? QStringLiteral("service_mgr") : servidor + QStringLiteral(":service_mgr")).toUtf8();
    // All client calls share this one status, so the first failure leaves the lambda and becomes
    // FbError. An Error thrown inside passes through llama unchanged.
    fb::llama(codigo_, [&](ThrowStatusWrapper* st) {
        const fb::Desechable<IXpbBuilder> spb(fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
        spb->insertTag(st, isc_spb_utf8_filename);
        for (const QString& linea : parametros) {
            // Only the first "=" separates: "password=a=b" gives the value "a=b". The name is
            // trimmed and lowercased, the value is taken exactly as written.
            const qsizetype igual = linea.indexOf(u'=');
            const QString nombre = linea.left(igual).trimmed().toLower();
            const QString valor = linea.mid(igual + 1);
            if (nombre == QStringLiteral("user_name")) {
                insertaTexto(spb.get(), st, isc_spb_user_name, valor);
            } else if (nombre == QStringLiteral("password")) {
                insertaTexto(spb.get(), st, isc_spb_password, valor);
            } else {
                // Thrown before attaching, so a misspelled line does not reach the server.
                throw Error(QStringLiteral("Parámetro del servicio desconocido: ") + nombre);
            }
        }
        const fb::Contado<IProvider> proveedor(fb::master()->getDispatcher());
        // Detached (or released) on any failure below.
        fb::Abierto<IService, fb::Desconecta> servicio;
        servicio.pon(
            proveedor->attachServiceManager(st, direccion.constData(), spb->getBufferLength(st), spb->getBuffer(st)));
        const fb::Desechable<IXpbBuilder> inicio(fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_START, nullptr, 0));
        // The action tag goes first, as the arguments after it are read as belonging to that
        // action.
        inicio->insertTag(st, accion);
        insertaTexto(inicio.get(), st, isc_spb_sec_username, usuario);
        if (conPassword) {
            insertaTexto(inicio.get(), st, isc_spb_sec_password, password);
        }
        servicio->start(st, inicio->getBufferLength(st), inicio->getBuffer(st));
        // The action's own failure arrives while its output is read.
        const unsigned char pide[] = {isc_info_svc_line};
        std::array<unsigned char, 1024> respuesta{};
        // start() does not wait for the action to finish, so the output is read until an empty
        // line. The text is discarded; the reading matters because query() throws when the action
        // failed.
        for (;;) {
            servicio->query(st, 0, nullptr, sizeof pide, pide, static_cast<unsigned>(respuesta.size()),
                            respuesta.data());
            if (respuesta[0] != isc_info_svc_line) {
                break;
            }
            // The length follows the tag as two bytes, low byte first: 44 and 1 give 44 + 256 =
            // 300.
            const unsigned largo = respuesta[1] | (respuesta[2] << 8U);
            if (largo == 0) {
                break;
            }
        }
        servicio->detach(st);
        // A successful detach has released the interface, so the holder must drop its pointer or
        // it would detach again. If detach throws, this is skipped and the holder still closes it.
        servicio.olvida();
    });
}

}  // namespace zelvanto
