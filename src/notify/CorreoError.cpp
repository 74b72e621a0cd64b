#include "notify/CorreoError.h"

#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Proteccion.h"
#include "platform/Texto.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QLocale>
#include <QUuid>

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

struct LiberaCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaMime {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct LiberaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Follows the commands curl sends: the connect step (reaching the server, the greeting, STARTTLS,
// TLS) ends where the login or the envelope begins, whatever error a later failure carries.
int sigueComandos(CURL* /*curl*/, curl_infotype tipo, char* datos, size_t largo, void* enviando)
{
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArrayView comando(datos, static_cast<qsizetype>(largo));
        if (comando.startsWith("AUTH") || comando.startsWith("MAIL FROM")) {
            *static_cast<bool*>(enviando) = true;
        }
    }
    return 0;
}

bool tieneControl(const QString& texto)
{
    return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// A header value with accents, as RFC 2047 wants it.
QByteArray encabezado(const QString& texto)
{
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

class Lista {
public:
    void agrega(const QByteArray& linea)
    {
        curl_slist* nueva = curl_slist_append(lista_.get(), linea.constData());
        if (nueva == nullptr) {
            throw std::runtime_error("Sin memoria para el correo");
        }
        (void)lista_.release();
        lista_.reset(nueva);
    }
    curl_slist* get() const { return lista_.get(); }

private:
    std::unique_ptr<curl_slist, LiberaLista> lista_;
};

}  // namespace

QStringList DivideDestinatarios(const QString& lista)
{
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
            if (pendiente || entradas.isEmpty()) {
                entradas.append(QString());
            }
            pendiente = true;
            ++i;
            continue;
        }
        QString entrada;
        if (lista.at(i) == u'"') {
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
    int valor = 0;
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9' || valor > 65535) {
            break;
        }
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

CorreoError::CorreoError(std::function<AjustesCorreo()> leeAjustes, const ClaveInstalacion& clave, LogPantalla& log,
                         Mensajes& mensajes, RutasDravonquil rutas, std::function<QString()> remitenteEnPantalla,
                         EsperaLarga* espera)
    : leeAjustes_(std::move(leeAjustes)),
      clave_(clave),
      log_(log),
      mensajes_(mensajes),
      rutas_(std::move(rutas)),
      remitenteEnPantalla_(std::move(remitenteEnPantalla)),
      espera_(espera != nullptr ? *espera : directa_)
{
}

bool CorreoError::EnviaEmail()
{
    bool resultado = true;
    const AjustesCorreo ajustes = leeAjustes_();
    const QString& remitente = ajustes.remitente;
    const QString& guardada = ajustes.passwordGuardada;
    const QString& host = ajustes.host;
    const QString& puerto = ajustes.puerto;
    QString destinos = ajustes.destinos;
    QString cuerpo;
    if (EsVacio(remitente)) {
        cuerpo = kCuerpoSinRemitente;
        if (!remitenteEnPantalla_().isEmpty()) {
            mensajes_.Mensaje(QStringLiteral("Verifique los correos de remitente y destino."), kAvisoDelSistema,
                              Icono::Informacion);
        }
    } else {
        cuerpo = kCuerpo;
        if (EsVacio(destinos)) {
            destinos = remitente;
        }
    }
    // An empty entry would be "RCPT TO:<>", which servers refuse, and the real recipients would
    // get nothing.
    QStringList lista = DivideDestinatarios(destinos);
    lista.removeAll(QString());
    // A line break inside a setting would reach the SMTP dialogue as a command of its own.
    const QString remitenteLimpio = remitente.trimmed();
    const QString hostLimpio = host.trimmed();
    const std::pair<const char*, bool> revisados[] = {
        {"CorreoRem", tieneControl(remitenteLimpio)},
        {"Host", tieneControl(hostLimpio)},
        {"CorreoDes", std::any_of(lista.cbegin(), lista.cend(), tieneControl)},
    };
    for (const auto& [ajuste, malo] : revisados) {
        if (malo) {
            log_.agrega(QStringLiteral("Error al enviar el mensaje: el ajuste \"%1\" del correo tiene caracteres de "
                                       "control")
                            .arg(QString::fromLatin1(ajuste)));
            return false;
        }
    }
    try {
        const std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
        if (!curl) {
            throw std::runtime_error("No fue posible preparar el cliente de correo");
        }
        const int numeroPuerto = PuertoDe(puerto);
        const QByteArray url = "smtp://" + hostLimpio.toUtf8() + ':' + QByteArray::number(numeroPuerto);
        const QByteArray usuario = remitenteLimpio.toUtf8();
        QByteArray clave;
        if (!usuario.isEmpty()) {
            // Opened only when the login needs it: one protected on another installation (or
            // damaged) fails this e-mail alone, never the cycle that sends the prices.
            try {
                clave = clave_.recupera(guardada).toUtf8();
            } catch (const std::exception& e) {
                log_.agrega(QStringLiteral("Error al enviar el mensaje: no se pudo abrir la contraseña del correo "
                                           "(\"Password\"): ") +
                            QString::fromUtf8(e.what()));
                return false;
            }
        }
        const QByteArray desde = '<' + remitenteLimpio.toUtf8() + '>';
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
        curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray ca = qEnvironmentVariable("ZELVANTO_CORREO_CA").toLocal8Bit();
        if (!ca.isEmpty()) {
            curl_easy_setopt(curl.get(), CURLOPT_CAINFO, ca.constData());
        }
        if (!usuario.isEmpty()) {
            curl_easy_setopt(curl.get(), CURLOPT_USERNAME, usuario.constData());
            curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, clave.constData());
            curl_easy_setopt(curl.get(), CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        }
        curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, desde.constData());
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, segundosConexion);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, segundosTotal);
        curl_easy_setopt(curl.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, segundosConexion);
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);

        if (lista.isEmpty()) {
            throw std::runtime_error("No hay destinatarios para el correo");
        }
        Lista rcpt;
        QByteArray para;
        for (const QString& d : lista) {
            rcpt.agrega('<' + d.toUtf8() + '>');
            para += (para.isEmpty() ? "" : ", ") + ('<' + d.toUtf8() + '>');
        }
        curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());

        Lista cabeceras;
        cabeceras.agrega("Date: " +
                         QLocale::c()
                             .toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"))
                             .toUtf8());
        cabeceras.agrega("From: " + desde);
        cabeceras.agrega("To: " + para);
        cabeceras.agrega("Subject: " + encabezado(kAsunto));
        cabeceras.agrega("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@zelvanto>");
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, cabeceras.get());

        const std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(curl.get()));
        curl_mimepart* texto = curl_mime_addpart(mime.get());
        const QByteArray cuerpoUtf8 = cuerpo.toUtf8();
        curl_mime_data(texto, cuerpoUtf8.constData(), static_cast<size_t>(cuerpoUtf8.size()));
        curl_mime_type(texto, "text/plain; charset=UTF-8");
        curl_mime_encoder(texto, "quoted-printable");
        curl_mimepart* adjunto = curl_mime_addpart(mime.get());
        const QByteArray archivo = rutas_.zelvanto(QStringLiteral("ARTALFA.Txt")).toLocal8Bit();
        if (curl_mime_filedata(adjunto, archivo.constData()) != CURLE_OK) {
            throw std::runtime_error("No fue posible adjuntar " + archivo.toStdString());
        }
        curl_mime_filename(adjunto, "ARTALFA.Txt");
        curl_mime_type(adjunto, "text/plain");
        curl_mime_encoder(adjunto, "base64");
        curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);

        std::vector<char> error(CURL_ERROR_SIZE, '\0');
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error.data());
        bool enviando = false;
        curl_easy_setopt(curl.get(), CURLOPT_DEBUGFUNCTION, sigueComandos);
        curl_easy_setopt(curl.get(), CURLOPT_DEBUGDATA, &enviando);
        curl_easy_setopt(curl.get(), CURLOPT_VERBOSE, 1L);
        // Port 0 is no port: the connect step fails without asking curl, which would take 25.
        CURLcode r = CURLE_COULDNT_CONNECT;
        if (numeroPuerto != 0) {
            espera_.espera(QStringLiteral("Enviando correo."), [&] { r = curl_easy_perform(curl.get()); });
        }
        if (r == CURLE_OK) {
            log_.agrega(QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-="));
        } else if (!enviando) {
            log_.agrega(QStringLiteral("Error al conectar con el servidor."));
            resultado = false;
        } else {
            const QString detalle =
                error[0] != '\0' ? QString::fromUtf8(error.data()) : QString::fromUtf8(curl_easy_strerror(r));
            log_.agrega(QStringLiteral("Error al enviar el mensaje: ") + detalle);
        }
    } catch (const std::exception& e) {
        if (!remitenteEnPantalla_().isEmpty()) {
            throw std::runtime_error(
                QString(QStringLiteral("Error al crear archivo PDF:\r") + QString::fromUtf8(e.what())).toStdString());
        }
    }
    return resultado;
}

}  // namespace zelvanto
