/*
 * Sends one message over SMTP through libcurl and puts the outcome into words. EnviaSmtp prepares
 * the handle, recipients, headers and MIME parts, then runs the transfer through the caller's
 * EsperaLarga. curl keeps pointers to the lists, the MIME tree, the error buffer and the progress
 * flag, so these locals must stay alive during the transfer. Failures while preparing throw;
 * failures of the transfer come back in a ResultadoSmtp, which DescribeResultadoSmtp translates.
 */
#include "notify/EnvioSmtp.h"
#include "platform/Errores.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zelvanto {

namespace {

// These deleters let unique_ptr release curl's C objects on the paths that throw as well.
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
    // The data is not zero-terminated, hence the view with its length. "EHLO" and "STARTTLS" leave
    // the flag alone; "AUTH LOGIN" sets it, and "MAIL FROM" does so when there is no login.
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArrayView comando(datos, static_cast<qsizetype>(largo));
        if (comando.startsWith("AUTH") || comando.startsWith("MAIL FROM")) {
            *static_cast<bool*>(enviando) = true;
        }
    }
    return 0;
}

// A header value with accents, as RFC 2047 wants it.
QByteArray encabezado(const QString& texto)
{
    // "año" becomes "=?UTF-8?B?YcOxbw==?=".
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

// Owns a curl string list. curl copies each string, so a temporary may be passed to agrega.
class Lista {
public:
    void agrega(const QByteArray& linea)
    {
        curl_slist* nueva = curl_slist_append(lista_.get(), linea.constData());
        // On failure the old list is untouched and still owned, so it is freed as usual.
        if (nueva == nullptr) {
            throw Error(QStringLiteral("Sin memoria para el correo"));
        }
        (void)lista_.release();
        // The returned head is normally the same pointer as before. Without the release first,
        // reset would free the list that was just extended.
        lista_.reset(nueva);
    }
    curl_slist* get() const { return lista_.get(); }

private:
    std::unique_ptr<curl_slist, LiberaLista> lista_;
};

}  // namespace

bool TieneControl(const QString& texto)
{
    // A space (0x20) passes; tab, CR, LF and DEL count as control characters.
    return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

ResultadoSmtp EnviaSmtp(const MensajeSmtp& m, EsperaLarga& espera, PlazosSmtp plazos, const QString& ca)
{
    if (m.destinos.isEmpty()) {
        throw Error(QStringLiteral("No hay destinatarios para el correo"));
    }
    const std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) {
        throw Error(QStringLiteral("No fue posible preparar el cliente de correo"));
    }
    const QByteArray url = "smtp://" + m.host.toUtf8() + ':' + QByteArray::number(m.puerto);
    const QByteArray usuario = m.remitente.toUtf8();
    const QByteArray clave = m.password.toUtf8();
    // With no sender this is "<>", the empty return path SMTP allows.
    const QByteArray desde = '<' + usuario + '>';
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    // The connection starts in plain text and must change to TLS: if STARTTLS is refused the
    // transfer fails, before login or message are sent.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray archivoCa = ca.toLocal8Bit();
    if (!archivoCa.isEmpty()) {
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, archivoCa.constData());
    }
    // Without a sender no credentials are set, and curl goes from the greeting straight to the
    // envelope.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, clave.constData());
        curl_easy_setopt(curl.get(), CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, desde.constData());
    // Three bounds: reaching the server, the whole transfer, and each wait for a reply. With the
    // defaults a silent server is given up after 20 seconds, and a slow but answering one after
    // 120.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, plazos.conexion);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, plazos.total);
    curl_easy_setopt(curl.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, plazos.conexion);
    // The transfer may run on another thread, where curl must not use signals for its timeouts.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);

    Lista rcpt;
    QByteArray para;
    // Each recipient goes into the envelope, which decides the delivery, and into the "To" text,
    // which is only shown: a and b give "<a>, <b>".
    for (const QString& d : m.destinos) {
        rcpt.agrega('<' + d.toUtf8() + '>');
        para += (para.isEmpty() ? "" : ", ") + ('<' + d.toUtf8() + '>');
    }
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());

    Lista cabeceras;
    // Mail dates need English day and month names, so the C locale is used whatever the machine's
    // own is.
    cabeceras.agrega(
        "Date: " +
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toUtf8());
    cabeceras.agrega("From: " + desde);
    cabeceras.agrega("To: " + para);
    cabeceras.agrega("Subject: " + encabezado(m.asunto));
    cabeceras.agrega("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@zelvanto>");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, cabeceras.get());

    const std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(curl.get()));
    curl_mimepart* texto = curl_mime_addpart(mime.get());
    const QByteArray cuerpoUtf8 = m.cuerpo.toUtf8();
    curl_mime_data(texto, cuerpoUtf8.constData(), static_cast<size_t>(cuerpoUtf8.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    // Keeps accents and long lines within what a 7-bit mail server accepts.
    curl_mime_encoder(texto, "quoted-printable");
    const QByteArray archivo = m.adjunto.toLocal8Bit();
    const QByteArray nombre = m.nombreAdjunto.toUtf8();
    if (!archivo.isEmpty()) {
        curl_mimepart* adjunto = curl_mime_addpart(mime.get());
        // curl checks here that the file can be read, so a missing list throws before any
        // connection is made. The content itself is read during the transfer.
        if (curl_mime_filedata(adjunto, archivo.constData()) != CURLE_OK) {
            throw Error(QStringLiteral("No fue posible adjuntar ") + m.adjunto, m.adjunto);
        }
        // Set after the file data, which would otherwise leave the local file's name on the
        // attachment.
        curl_mime_filename(adjunto, nombre.constData());
        curl_mime_type(adjunto, "text/plain");
        curl_mime_encoder(adjunto, "base64");
    }
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);

    // Zero-filled, so an empty text later means that curl wrote no detail.
    std::vector<char> error(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error.data());
    bool enviando = false;
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGFUNCTION, sigueComandos);
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGDATA, &enviando);
    // curl calls the debug function only in verbose mode; with one set, the trace goes there and
    // not to the error output.
    curl_easy_setopt(curl.get(), CURLOPT_VERBOSE, 1L);
    // Port 0 is no port: the connect step fails without asking curl, which would take 25.
    CURLcode r = CURLE_COULDNT_CONNECT;
    if (m.puerto != 0) {
        // The lambda writes `r` by reference and it is read right after, so `espera` must not
        // return before the call has ended.
        espera.espera(QStringLiteral("Enviando correo."), [&] { r = curl_easy_perform(curl.get()); });
    }
    ResultadoSmtp resultado;
    resultado.codigo = static_cast<int>(r);
    // A refused password gives true, because AUTH was sent; a server without STARTTLS gives false.
    resultado.conecto = enviando;
    if (r != CURLE_OK) {
        // The general text for the code fills in when the buffer is empty, as it is for port 0.
        resultado.detalle =
            error[0] != '\0' ? QString::fromUtf8(error.data()) : QString::fromUtf8(curl_easy_strerror(r));
    }
    return resultado;
}

QString DescribeResultadoSmtp(const ResultadoSmtp& r)
{
    QString que;
    // Codes with a clear cause get their own words.
    switch (static_cast<CURLcode>(r.codigo)) {
        case CURLE_OK:
            return QStringLiteral("El servidor aceptó el correo.");
        case CURLE_LOGIN_DENIED:
            que = QStringLiteral("El servidor rechazó el usuario o la contraseña del remitente.");
            break;
        case CURLE_USE_SSL_FAILED:
            que = QStringLiteral("El servidor no ofrece STARTTLS: el correo no se envía sin cifrar.");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            que = QStringLiteral("No se pudo verificar el certificado del servidor o establecer la conexión cifrada.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            que = QStringLiteral("No se encontró el servidor de correo (Host).");
            break;
        case CURLE_COULDNT_CONNECT:
            que = QStringLiteral("No se pudo conectar con el servidor de correo: revise Host y Puerto.");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            que = QStringLiteral("El servidor de correo no respondió a tiempo.");
            break;
        default:
            // For the other codes the flag decides: after the login or envelope began, the server
            // is said to have refused the mail; before that, the connection failed.
            que = r.conecto ? QStringLiteral("El servidor rechazó el correo.")
                            : QStringLiteral("No se pudo conectar con el servidor de correo.");
            break;
    }
    return r.detalle.isEmpty() ? que : que + QStringLiteral(" (") + r.detalle + u')';
}

}  // namespace zelvanto
