/*
 * Mails the errors file to the recipients in the stored settings, and sends a test mail from
 * values handed in by the caller. Both paths split the recipient list, drop its empty entries,
 * refuse control characters and then call EnviaSmtp. The test answers with a sentence for the
 * user, whatever happened in the send. The real mail writes its outcome to the on-screen log and
 * returns a code, and it throws a send failure only when a sender is present on the screen.
 */
#include "notify/CorreoError.h"
#include "platform/Errores.h"

#include "notify/EnvioSmtp.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Proteccion.h"
#include "platform/Texto.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zelvanto {

namespace {

const QString kAsunto = QStringLiteral("Lista de Artículos sin cambio.");
const QString kCuerpo = QStringLiteral("Este correo fue enviado automáticamente, por favor, no conteste este mensaje.");
const QString kCuerpoSinRemitente = QStringLiteral(
    "La lista de articulos no fue enviada porque no tiene una dirección de correo asignada. Este correo fue enviado "
    "automáticamente, por favor, no conteste este mensaje.");

// The setting whose text has a line break or another control character, which would reach the
// SMTP dialogue as a command of its own; none when all are clean.
const char* AjusteConControl(const MensajeSmtp& m)
{
    // The first offending setting wins. The name returned is the stored setting's key, which
    // EnviaEmail puts in its log line; PruebaCorreo only looks at whether there is one.
    if (TieneControl(m.remitente)) {
        return "CorreoRem";
    }
    if (TieneControl(m.host)) {
        return "Host";
    }
    if (std::any_of(m.destinos.cbegin(), m.destinos.cend(), TieneControl)) {
        return "CorreoDes";
    }
    return nullptr;
}

}  // namespace

QStringList DivideDestinatarios(const QString& lista)
{
    // Entries are parted by ";" or by blanks, and a blank is a space or any character below 32.
    // "a;b c" gives a, b and c. Empty places between semicolons are kept as empty entries: "a;;b"
    // gives a, an empty one and b, and "a;" gives a and an empty one. Callers that want only real
    // recipients must remove them, as both callers here do.
    QStringList entradas;
    qsizetype i = 0;
    const qsizetype n = lista.size();
    const auto esBlanco = [](QChar c) { return c == u' ' || c.unicode() < 32; };
    bool pendiente = false;  // a ";" was seen and its entry not yet added
    while (i < n) {
        while (i < n && esBlanco(lista.at(i))) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        if (lista.at(i) == u';') {
            // Adds the empty entry before a leading ";" or between two in a row. The ";" that
            // directly follows an entry is consumed further down and does not come through here.
            if (pendiente || entradas.isEmpty()) {
                entradas.append(QString());
            }
            pendiente = true;
            ++i;
            continue;
        }
        QString entrada;
        if (lista.at(i) == u'"') {
            // Quotes keep blanks and semicolons inside one entry, and a missing closing quote
            // takes the rest of the text. A line break within quotes is therefore kept, and it is
            // AjusteConControl that stops it later; outside quotes it merely separates.
            const qsizetype fin = lista.indexOf(u'"', i + 1);
            entrada = lista.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype inicio = i;
            while (i < n && !esBlanco(lista.at(i)) && lista.at(i) != u';') {
                ++i;
            }
            entrada = lista.mid(inicio, i - inicio);
        }
        entradas.append(entrada);
        pendiente = false;
        while (i < n && esBlanco(lista.at(i))) {
            ++i;
        }
        if (i < n && lista.at(i) == u';') {
            ++i;
            pendiente = true;
        }
    }
    if (pendiente) {
        entradas.append(QString());
    }
    return entradas;
}

int PuertoDe(const QString& texto)
{
    // Reads leading digits and stops at the first other character, so "587x" gives 587, and an
    // empty text or "abc" gives 0. The limit is tested before each digit is added, which keeps the
    // int from overflowing: "99999999" stops at 99999. The result can thus be above 65535.
    int valor = 0;
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9' || valor > 65535) {
            break;
        }
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

QString PruebaCorreo(const QString& remitente, const QString& password, const QString& host, const QString& puerto,
                     const QString& destinos, const QString& ca, EsperaLarga& espera, PlazosSmtp plazos)
{
    MensajeSmtp m;
    m.remitente = remitente.trimmed();
    m.password = password;
    m.host = host.trimmed();
    m.puerto = PuertoDe(puerto.trimmed());
    // With no recipients given, the test goes to the sender, so a shop can try its settings by
    // mailing itself.
    m.destinos = DivideDestinatarios(EsVacio(destinos) ? m.remitente : destinos);
    m.destinos.removeAll(QString());
    m.asunto = QStringLiteral("Prueba de correo de Zelvanto");
    m.cuerpo = QStringLiteral("Este es un correo de prueba de Zelvanto: la configuración del correo funciona.");
    if (m.host.isEmpty()) {
        return QStringLiteral("Falta el servidor de correo (Host).");
    }
    if (m.puerto == 0) {
        return QStringLiteral("Falta el puerto del servidor de correo.");
    }
    if (m.destinos.isEmpty()) {
        return QStringLiteral("Falta el correo que recibe (o el del remitente).");
    }
    // Must come before the send, since these texts end up in the SMTP dialogue.
    if (AjusteConControl(m) != nullptr) {
        return QStringLiteral("Un ajuste del correo tiene caracteres de control.");
    }
    try {
        const ResultadoSmtp r = EnviaSmtp(m, espera, plazos, ca);
        return r.enviado() ? QStringLiteral("Correo de prueba enviado a ") + m.destinos.join(QStringLiteral(", ")) +
                                 QStringLiteral(".")
                           : DescribeResultadoSmtp(r);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

CorreoError::CorreoError(std::function<AjustesCorreo()> leeAjustes, const ClaveInstalacion& clave, LogPantalla& log,
                         Mensajes& mensajes, RutasDravonquil rutas, std::function<QString()> remitenteEnPantalla,
                         QString ca, EsperaLarga* espera)
    : leeAjustes_(std::move(leeAjustes)),
      clave_(clave),
      log_(log),
      mensajes_(mensajes),
      rutas_(std::move(rutas)),
      remitenteEnPantalla_(std::move(remitenteEnPantalla)),
      ca_(std::move(ca)),
      espera_(espera != nullptr ? *espera : directa_)
{
}

SalidaCorreo CorreoError::EnviaEmail()
{
    // Conecto means that the server was reached, not that the mail was accepted: a refusal after
    // connecting is logged and leaves this value in place.
    SalidaCorreo resultado = SalidaCorreo::Conecto;
    const AjustesCorreo ajustes = leeAjustes_();
    const QString& remitente = ajustes.remitente;
    const QString& guardada = ajustes.passwordGuardada;
    const QString& host = ajustes.host;
    const QString& puerto = ajustes.puerto;
    QString destinos = ajustes.destinos;
    // A shop without e-mail: no address to send to and no server. Nothing is wrong, so nothing is said.
    if (EsVacio(remitente) && EsVacio(destinos) && EsVacio(host) && remitenteEnPantalla_().isEmpty()) {
        return SalidaCorreo::SinCorreo;
    }
    QString cuerpo;
    if (EsVacio(remitente)) {
        cuerpo = kCuerpoSinRemitente;
        if (!remitenteEnPantalla_().isEmpty()) {
            mensajes_.Mensaje(QStringLiteral("Verifique los correos de remitente y destino."), kAvisoDelSistema,
                              Icono::Informacion);
        }
    } else {
        cuerpo = kCuerpo;
        // Only done when there is a sender. Without one, the recipients stay as stored and the
        // body says that no address is assigned.
        if (EsVacio(destinos)) {
            destinos = remitente;
        }
    }
    // An empty entry would be "RCPT TO:<>", which servers refuse, and the real recipients would
    // get nothing.
    MensajeSmtp m;
    m.remitente = remitente.trimmed();
    m.host = host.trimmed();
    m.destinos = DivideDestinatarios(destinos);
    m.destinos.removeAll(QString());
    // No sender and nobody to send to, with nothing on the tab: the e-mail ends here, silently, as
    // when nothing is configured (a server alone sends nobody anything).
    if (m.destinos.isEmpty() && EsVacio(remitente) && remitenteEnPantalla_().isEmpty()) {
        return SalidaCorreo::SinCorreo;
    }
    if (const char* ajuste = AjusteConControl(m)) {
        log_.agrega(
            QStringLiteral("Error al enviar el mensaje: el ajuste \"%1\" del correo tiene caracteres de control")
                .arg(QString::fromLatin1(ajuste)));
        // Returned although no connection was tried: for the caller, this code covers the failures
        // that come before the server as well.
        return SalidaCorreo::SinConexion;
    }
    try {
        m.puerto = PuertoDe(puerto);
        m.asunto = kAsunto;
        m.cuerpo = cuerpo;
        m.adjunto = rutas_.zelvanto(kArchivoErrores);
        m.nombreAdjunto = kArchivoErrores;
        // Without a sender the password stays empty and the stored one is not opened, so a damaged
        // one cannot stop that mail.
        if (!m.remitente.isEmpty()) {
            // Opened only when the login needs it: one protected on another installation (or
            // damaged) fails this e-mail alone, never the cycle that sends the prices.
            try {
                m.password = clave_.recupera(guardada);
            } catch (const std::exception& e) {
                log_.agrega(QStringLiteral("Error al enviar el mensaje: no se pudo abrir la contraseña del correo "
                                           "(\"Password\"): ") +
                            QString::fromUtf8(e.what()));
                return SalidaCorreo::SinConexion;
            }
        }
        const ResultadoSmtp r = EnviaSmtp(m, espera_, plazos, ca_);
        if (r.enviado()) {
            log_.agrega(QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-="));
        } else if (!r.conecto) {
            // A failed connection has its own fixed text and code; r.detalle is logged only for a
            // failure after connecting.
            log_.agrega(QStringLiteral("Error al conectar con el servidor."));
            resultado = SalidaCorreo::SinConexion;
        } else {
            log_.agrega(QStringLiteral("Error al enviar el mensaje: ") + r.detalle);
        }
    } catch (const std::exception& e) {
        // A sender on the screen means there is somebody to show the error to, so it is thrown to
        // the caller. Otherwise the failure becomes a log line and a code, and the caller's work
        // goes on.
        if (!remitenteEnPantalla_().isEmpty()) {
            throw Error(QStringLiteral("Error al crear archivo PDF:\r") + TextoDeError(e));
        }
        // Not dropped unseen: the list was not mailed, and the log says why.
        log_.agrega(QStringLiteral("Error al enviar el mensaje: ") + TextoDeError(e));
        resultado = SalidaCorreo::SinConexion;
    }
    return resultado;
}

}  // namespace zelvanto
