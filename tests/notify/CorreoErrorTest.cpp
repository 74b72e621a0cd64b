// The error e-mail against aiosmtpd on 127.0.0.1, with STARTTLS and a CA made for the run.

#include "config/AjustesGuardados.h"
#include "fixtures/BaseMicrosip.h"
#include "notify/CorreoError.h"
#include "platform/Proteccion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Procesos.h"
#include "support/ServidorSmtp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <thread>

#include <cstdlib>
#include <memory>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// The SMTP dialogue on a thread of its own, as the desktop runs it, each wait's caption kept.
class EsperaEnOtroHilo : public EsperaLarga {
public:
    // Blocks the caller until the other thread ends, so the call looks synchronous. The lambda may
    // capture locals by reference because join comes before the return.
    void espera(const QString& que, const std::function<void()>& llamada) override
    {
        ques.append(que);
        std::exception_ptr error;
        std::thread hilo([&] {
            try {
                llamada();
            } catch (...) {
                // An exception that leaves a thread's function ends the whole process. It is
                // stored here and thrown again on the calling thread, where the tests and
                // CorreoError can catch it.
                error = std::current_exception();
            }
        });
        hilo.join();
        if (error) {
            std::rethrow_exception(error);
        }
    }
    QStringList ques;
};

// Gives each test its own company database, settings, key, recorders and a CorreoError wired to
// them; the certificate authority alone is shared. A test starts a ServidorSmtp, stores settings
// with ajustes() for its port, calls envia() and then compares the log lines, the message boxes
// and the files the server wrote.
class CorreoErrorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for the suite, before the first fixture object exists, because the initializer
        // of correo_ already asks for its path.
        ca_ = std::make_unique<CarpetaPrueba>();
        ASSERT_TRUE(CreaCaDePrueba(ca_->ruta()));
    }
    static void TearDownTestSuite() { ca_.reset(); }

    void SetUp() override
    {
        const QString ruta = carpeta_.ruta(QStringLiteral("EMPRESA.FDB"));
        CreaEmpresa(ruta, Empresa::Instalada);
        conexiones_.DBB = ruta;
        conexiones_.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
        ASSERT_TRUE(conexiones_.Conectar(conexiones_.LocalDB, true, true));
        QDir().mkpath(carpeta_.ruta(QStringLiteral("raiz/Zelvanto")));
        QFile f(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/ARTALFA.Txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This line is what the attachment must carry; the first sending test looks for exactly
        // these bytes in the message.
        f.write("12A,Queso fresco,1,12.5,,5,1\r\n");
    }
    // Rewrites all five settings on every call, so a test that wants an odd port, host or stored
    // password has to set it after this. The password is stored protected with clave_, except that
    // an empty one is stored empty.
    void ajustes(const QString& remitente, const QString& destinos, int puerto, const QString& password = {})
    {
        const std::pair<QString, QString> valores[] = {
            {QStringLiteral("CorreoRem"), remitente},
            {QStringLiteral("Password"), password.isEmpty() ? QString() : clave_.protege(password)},
            {QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("Puerto"), QString::number(puerto)},
            {QStringLiteral("CorreoDes"), destinos},
        };
        // Taken by copy: the array is const, while LeeRegistro is handed a modifiable string, as
        // in puerto().
        for (auto [nombre, valor] : valores) {
            // With false as its last argument LeeRegistro stores the value instead of reading it;
            // the tests rely on this wherever they change a setting.
            registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, nombre, valor, false);
        }
    }
    // Takes text and not a number, so that a port with trailing letters or an empty one can be
    // stored. The local copy is there to be passed as a modifiable string.
    void puerto(const QString& texto)
    {
        QString v = texto;
        registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Puerto"), v, false);
    }
    QString salida() const { return carpeta_.ruta(QStringLiteral("correo")); }
    // A file that is not there reads as empty. A check that something is absent from the message
    // therefore proves little unless another check shows that the file has content.
    QByteArray leido(const char* archivo) const
    {
        QFile f(salida() + u'/' + QString::fromLatin1(archivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // As the Part's Boolean: false only when the server was not reached.
    bool envia() { return correo_.EnviaEmail() != SalidaCorreo::SinConexion; }
    // The test CA, trusted besides the system's certificates.
    static QString ca() { return ca_->ruta() + QStringLiteral("/ca.pem"); }
    // Settings and the sender on screen are passed as functions, so a test can change either after
    // construction and the next send sees it. Both lambdas hold this, and espera_ is passed by
    // address, so the result must not outlive the fixture.
    CorreoError correoConCa(const QString& archivoCa)
    {
        return {[this] { return LeeAjustesCorreo(registro_); },
                clave_,
                log_,
                mensajes_,
                RutasDravonquil(carpeta_.ruta(QStringLiteral("raiz"))),
                [this] { return remitenteEnPantalla_; },
                archivoCa,
                &espera_};
    }

    static std::unique_ptr<CarpetaPrueba> ca_;
    CarpetaPrueba carpeta_;
    MensajesGrabados mensajes_;
    LogPantallaGrabado log_;
    Conexiones conexiones_{mensajes_, CodigoDePrueba()};
    RegistroDvq registro_{conexiones_};
    ClaveInstalacion clave_{carpeta_.ruta(QStringLiteral("Zelvanto.key"))};
    QString remitenteEnPantalla_ = QStringLiteral("basculas@tienda.mx");
    EsperaEnOtroHilo espera_;
    // Declared last because its initializer uses clave_, log_, mensajes_ and espera_, which must
    // be constructed by then.
    CorreoError correo_ = correoConCa(ca());
};

std::unique_ptr<CarpetaPrueba> CorreoErrorTest::ca_;

}  // namespace

TEST(CorreoError, DestinatariosYPuerto)
{
    const std::pair<const char*, QStringList> listas[] = {
        {"a@x.mx;b@y.mx", {QStringLiteral("a@x.mx"), QStringLiteral("b@y.mx")}},
        {"a@x.mx b@y.mx", {QStringLiteral("a@x.mx"), QStringLiteral("b@y.mx")}},
        {"  a@x.mx ; b@y.mx  ", {QStringLiteral("a@x.mx"), QStringLiteral("b@y.mx")}},
        {"a@x.mx;", {QStringLiteral("a@x.mx"), QString()}},
        {"a@x.mx;;b@y.mx", {QStringLiteral("a@x.mx"), QString(), QStringLiteral("b@y.mx")}},
        {"\"Juan Pérez\" <j@x.mx>", {QStringLiteral("Juan Pérez"), QStringLiteral("<j@x.mx>")}},
        {"a@x.mx\r\nb@y.mx", {QStringLiteral("a@x.mx"), QStringLiteral("b@y.mx")}},
        {" ", {}},
        {"", {}},
    };
    for (const auto& [lista, esperado] : listas) {
        EXPECT_EQ(DivideDestinatarios(QString::fromUtf8(lista)), esperado) << lista;
    }
    // Only the digits at the very start count: "2525abc" gives 2525, while a leading letter or
    // blank stops the reading at once and gives 0.
    const std::pair<const char*, int> puertos[] = {{"587", 587}, {"2525abc", 2525}, {"", 0}, {"x25", 0}, {" 25", 0}};
    for (const auto& [texto, numero] : puertos) {
        EXPECT_EQ(PuertoDe(QString::fromUtf8(texto)), numero) << texto;
    }
}

TEST_F(CorreoErrorTest, EnviaConStarttlsYLoginAVariosDestinatarios)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"),
                            QStringLiteral("s3creta"));
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("gerente@tienda.mx;compras@tienda.mx"), smtp.puerto(),
            QStringLiteral("s3creta"));
    EXPECT_TRUE(envia());
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-=")});
    // The envelope the server received, not the headers: one TO line for each recipient, in the
    // order of the setting.
    EXPECT_EQ(leido("001.env"), QByteArray("FROM basculas@tienda.mx\nTO gerente@tienda.mx\nTO compras@tienda.mx\n"));
    const QByteArray eml = leido("001.eml");
    EXPECT_TRUE(eml.contains(QByteArray(QByteArray("Subject: =?UTF-8?B?") +
                                        QStringLiteral("Lista de Artículos sin cambio.").toUtf8().toBase64())));
    EXPECT_TRUE(eml.contains("filename=\"ARTALFA.Txt\""));
    // The attachment's 30 bytes encode to 40 base64 characters with no padding, short enough for
    // one line of the message, so the search does not trip over a line break.
    EXPECT_TRUE(eml.contains(QByteArray("12A,Queso fresco,1,12.5,,5,1\r\n").toBase64()));
    // The body is quoted-printable: the two UTF-8 bytes of the accented letter appear as =C3=A1.
    EXPECT_TRUE(eml.contains("Este correo fue enviado autom=C3=A1ticamente"));
    EXPECT_TRUE(mensajes_.mostrados.empty());
    // The whole dialogue runs under a single wait; one wait per SMTP step would add captions here.
    EXPECT_EQ(espera_.ques, QStringList{QStringLiteral("Enviando correo.")});
}

TEST_F(CorreoErrorTest, SinDestinatariosVaAlRemitenteYElPuertoTomaSusCifras)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("k"));
    // A list of blanks gives no entries at all, which is the case where the sender becomes the
    // recipient.
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("  "), smtp.puerto(), QStringLiteral("k"));
    // Stored after ajustes(), which had written the plain number. The letters after the digits
    // must not keep the client from reaching the server.
    puerto(QString::number(smtp.puerto()) + QStringLiteral("xyz"));
    EXPECT_TRUE(envia());
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-=")});
    EXPECT_EQ(leido("001.env"), QByteArray("FROM basculas@tienda.mx\nTO basculas@tienda.mx\n"));
}

TEST_F(CorreoErrorTest, SinRemitenteElCuerpoLoDiceYSeAvisa)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true);
    // No sender and no password, so the client does not log in and the server is started without a
    // user.
    ajustes(QString(), QStringLiteral("gerente@tienda.mx"), smtp.puerto());
    EXPECT_TRUE(envia());
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto, QStringLiteral("Verifique los correos de remitente y destino."));
    // With no sender the envelope carries the empty return path of SMTP. The mail still goes out,
    // with a body that explains why the list is not attached.
    EXPECT_EQ(leido("001.env"), QByteArray("FROM <>\nTO gerente@tienda.mx\n"));
    EXPECT_TRUE(leido("001.eml").contains("La lista de articulos no fue enviada porque no tiene una direcci=C3=B3n"));

    remitenteEnPantalla_.clear();
    EXPECT_TRUE(envia());
    EXPECT_EQ(mensajes_.mostrados.size(), 1U);  // no box with an empty sender field
}

TEST_F(CorreoErrorTest, SinRemitenteNiDestinatarios)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true);
    ajustes(QString(), QString(), smtp.puerto());
    // Caught by hand because the text matters as well as the type. The stored sender is empty, but
    // the one on screen is not, and that is what turns the lack of recipients into an error.
    try {
        envia();
        FAIL() << "expected the error of step 10";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Error al crear archivo PDF:\rNo hay destinatarios para el correo"));
    }
    // With no sender on the tab the e-mail ends silently: nobody to send to, nothing wrong to say on
    // every cycle, and the history says no e-mail is configured.
    remitenteEnPantalla_.clear();
    log_.lineas.clear();
    // Calls EnviaEmail directly, since envia() returns true for SinCorreo as well as for a mail
    // that was sent.
    EXPECT_EQ(correo_.EnviaEmail(), SalidaCorreo::SinCorreo);
    EXPECT_TRUE(log_.lineas.isEmpty()) << log_.lineas.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(salida() + QStringLiteral("/001.eml")));

    // A shop with no e-mail at all, not even a server: nothing to send and nothing wrong to say.
    QString vacio;
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Host"), vacio, false);
    log_.lineas.clear();
    mensajes_.mostrados.clear();
    EXPECT_EQ(correo_.EnviaEmail(), SalidaCorreo::SinCorreo);
    EXPECT_TRUE(log_.lineas.isEmpty()) << log_.lineas.join(u'\n').toStdString();
    EXPECT_TRUE(mensajes_.mostrados.empty());
    // Blanks are nothing too; a sender on the tab is something, and its error is raised as before.
    QString blancos = QStringLiteral("  ");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("CorreoDes"), blancos, false);
    EXPECT_EQ(correo_.EnviaEmail(), SalidaCorreo::SinCorreo);
    remitenteEnPantalla_ = QStringLiteral("basculas@tienda.mx");
    // The settings are the same as in the call just above; the sender on screen alone changes the
    // result from SinCorreo to an exception.
    EXPECT_THROW(correo_.EnviaEmail(), std::runtime_error);
}

// Four different causes end in the same result and the same log line, so the log is cleared before
// each one to show that the line was written again.
TEST_F(CorreoErrorTest, FallosDeConexion)
{
    // Nothing listens; a server without STARTTLS; a certificate from no trusted CA; port 0.
    ajustes(QStringLiteral("a@tienda.mx"), QStringLiteral("b@tienda.mx"), puertoLibre());
    EXPECT_FALSE(envia());
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Error al conectar con el servidor.")});

    {
        // Without STARTTLS the client stops instead of going on in clear text, although the server
        // itself can be reached.
        const ServidorSmtp claro(salida(), ca_->ruta(), false);
        log_.lineas.clear();
        puerto(QString::number(claro.puerto()));
        EXPECT_FALSE(envia());
        EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Error al conectar con el servidor.")});
    }
    {
        const ServidorSmtp smtp(salida(), ca_->ruta(), true);
        // Built with no extra CA file, so only the system's certificates count and the run's own
        // CA is unknown. The TLS handshake fails against a server that correo_ accepts.
        CorreoError sinCa = correoConCa({});
        log_.lineas.clear();
        puerto(QString::number(smtp.puerto()));
        EXPECT_EQ(sinCa.EnviaEmail(), SalidaCorreo::SinConexion);
        EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Error al conectar con el servidor.")});
    }
    log_.lineas.clear();
    // An empty text becomes port 0, which cannot be connected to.
    puerto(QString());
    EXPECT_FALSE(envia());
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Error al conectar con el servidor.")});
    // One check for all the attempts above, as the servers here share the same output folder.
    EXPECT_FALSE(QFile::exists(salida() + QStringLiteral("/001.eml")));
}

TEST_F(CorreoErrorTest, DestinatariosVaciosNoSeEnvian)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("k"));
    const std::pair<const char*, QByteArray> listas[] = {
        {"gerente@tienda.mx; ", "TO gerente@tienda.mx\n"},
        {"gerente@tienda.mx;;compras@tienda.mx;", "TO gerente@tienda.mx\nTO compras@tienda.mx\n"},
    };
    // Both messages go to the same server, which numbers its files in order of arrival, so the
    // second case reads 002.env.
    int numero = 0;
    for (const auto& [lista, destinos] : listas) {
        ajustes(QStringLiteral("basculas@tienda.mx"), QString::fromUtf8(lista), smtp.puerto(), QStringLiteral("k"));
        log_.lineas.clear();
        EXPECT_TRUE(envia()) << lista;
        EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-=")}) << lista;
        const QByteArray env =
            leido(QStringLiteral("%1.env").arg(++numero, 3, 10, QLatin1Char('0')).toLatin1().constData());
        EXPECT_EQ(env, "FROM basculas@tienda.mx\n" + destinos) << lista;
    }

    // Nothing but separators: no recipient is left, as with an empty list.
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral(" ; ;"), smtp.puerto(), QStringLiteral("k"));
    log_.lineas.clear();
    try {
        // Separators are not the same as blanks: a list of blanks falls back to the sender, but
        // this one has entries, all of them empty, and raises the error even though there is a
        // sender.
        envia();
        FAIL() << "expected the error of an empty recipient list";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Error al crear archivo PDF:\rNo hay destinatarios para el correo"));
    }
    EXPECT_TRUE(log_.lineas.isEmpty());
}

TEST_F(CorreoErrorTest, RespuestaTardiaALosDatosEsFalloDeEnvio)
{
    // The server stores the message and answers after the client stopped waiting.
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("k"), 30);
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("g@tienda.mx"), smtp.puerto(), QStringLiteral("k"));
    // Well below the 30 given to the server as its delay, so the client gives up first. Raising it
    // past that delay would turn the test into a normal delivery.
    correo_.plazos.conexion = 3;
    // True although the log reports a failure, because the server was reached. The stored message
    // checked at the end shows that a logged send error does not prove the mail was not delivered.
    EXPECT_TRUE(envia());
    ASSERT_EQ(log_.lineas.size(), 1);
    EXPECT_TRUE(log_.lineas[0].startsWith(QStringLiteral("Error al enviar el mensaje: ")))
        << log_.lineas[0].toStdString();
    EXPECT_FALSE(leido("001.eml").isEmpty());
}

TEST_F(CorreoErrorTest, ContrasenaQueNoAbreSeNombraSinConectar)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("k"));
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("g@tienda.mx"), smtp.puerto());
    // A second key file makes a password that is well formed but that clave_ cannot open.
    const ClaveInstalacion otra(carpeta_.ruta(QStringLiteral("otra.key")));
    QString guardada = otra.protege(QStringLiteral("k"));
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Password"), guardada, false);
    // False here means that no connection was tried: the password is opened before the dialogue
    // starts, and the log names the setting.
    EXPECT_FALSE(envia());
    ASSERT_EQ(log_.lineas.size(), 1);
    EXPECT_TRUE(log_.lineas[0].startsWith(
        QStringLiteral("Error al enviar el mensaje: no se pudo abrir la contraseña del correo (\"Password\"): ")))
        << log_.lineas[0].toStdString();
    EXPECT_FALSE(QFile::exists(salida() + QStringLiteral("/001.eml")));

    // Without a sender there is no login, and the password is never needed.
    ajustes(QString(), QStringLiteral("g@tienda.mx"), smtp.puerto());
    // Stored again because ajustes() has just replaced it with an empty password. The mail goes
    // out with the same unreadable value in place.
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Password"), guardada, false);
    log_.lineas.clear();
    EXPECT_TRUE(envia());
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("=-=-=-=-Correo enviado correctamente.=-=-=-=")});
}

TEST_F(CorreoErrorTest, CaracteresDeControlEnLosAjustesSeRechazan)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("k"));
    struct Caso {
        const char* remitente;
        const char* destinos;
        const char* host;
        const char* ajuste;
    };
    // An SMTP command ends at a line break, so a setting with one inside would be sent as two
    // commands. In the second row the quotes keep the break within a single recipient; unquoted,
    // it would just separate two.
    const Caso casos[] = {
        {"basculas@tienda.mx\r\nRCPT TO:<intruso@x.mx>", "g@tienda.mx", "127.0.0.1", "CorreoRem"},
        {"basculas@tienda.mx", "\"g@tienda.mx>\r\nRCPT TO:<intruso@x.mx\"", "127.0.0.1", "CorreoDes"},
        {"basculas@tienda.mx", "g@tienda.mx", "127.0.0.1\r\nx", "Host"},
    };
    for (const Caso& c : casos) {
        ajustes(QString::fromLatin1(c.remitente), QString::fromLatin1(c.destinos), smtp.puerto(), QStringLiteral("k"));
        QString host = QString::fromLatin1(c.host);
        registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Host"), host, false);
        log_.lineas.clear();
        // The refusal comes before any connection, hence false; the log names the setting but does
        // not repeat its value.
        EXPECT_FALSE(envia()) << c.ajuste;
        EXPECT_EQ(log_.lineas,
                  QStringList{QStringLiteral("Error al enviar el mensaje: el ajuste \"%1\" del correo tiene "
                                             "caracteres de control")
                                  .arg(QString::fromLatin1(c.ajuste))});
    }
    EXPECT_FALSE(QFile::exists(salida() + QStringLiteral("/001.env")));

    // Line breaks between recipients only separate them.
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("g@tienda.mx\r\nc@tienda.mx"), smtp.puerto(),
            QStringLiteral("k"));
    log_.lineas.clear();
    EXPECT_TRUE(envia());
    // Numbered 001 because the three refused attempts left nothing on this server.
    EXPECT_EQ(leido("001.env"), QByteArray("FROM basculas@tienda.mx\nTO g@tienda.mx\nTO c@tienda.mx\n"));
}

TEST_F(CorreoErrorTest, LoginRechazado)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"), QStringLiteral("buena"));
    ajustes(QStringLiteral("basculas@tienda.mx"), QStringLiteral("g@tienda.mx"), smtp.puerto(), QStringLiteral("mala"));
    // A refused login still means that the server was reached, so the result is true and only the
    // log tells of the failure.
    EXPECT_TRUE(envia());
    ASSERT_EQ(log_.lineas.size(), 1);
    EXPECT_TRUE(log_.lineas[0].startsWith(QStringLiteral("Error al enviar el mensaje: ")))
        << log_.lineas[0].toStdString();
    // The text after the prefix comes from the failed dialogue; the password must not reach the
    // log through it.
    EXPECT_FALSE(log_.lineas[0].contains(QStringLiteral("mala")));
}

TEST_F(CorreoErrorTest, ProbarCorreoConLoTecleadoDiceQuePasoEnPalabras)
{
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"),
                            QStringLiteral("s3creta"));
    // Hides the fixture's puerto() for the rest of this test, which stores no settings:
    // PruebaCorreo gets everything as arguments, with the password in plain text as typed.
    const QString puerto = QString::number(smtp.puerto());
    EsperaDirecta espera;
    const auto prueba = [&](const QString& password, const QString& destinos) {
        return PruebaCorreo(QStringLiteral("basculas@tienda.mx"), password, QStringLiteral("127.0.0.1"), puerto,
                            destinos, ca(), espera);
    };
    EXPECT_EQ(prueba(QStringLiteral("s3creta"), QStringLiteral("gerente@tienda.mx")),
              QStringLiteral("Correo de prueba enviado a gerente@tienda.mx."));
    EXPECT_EQ(leido("001.env"), QByteArray("FROM basculas@tienda.mx\nTO gerente@tienda.mx\n"));
    EXPECT_TRUE(leido("001.eml").contains("Subject: =?UTF-8?B?"));
    // The trial mail does not carry the article list. The subject check just before it shows that
    // the file was really read.
    EXPECT_FALSE(leido("001.eml").contains("ARTALFA"));
    // With no recipient it goes to the sender.
    EXPECT_EQ(prueba(QStringLiteral("s3creta"), QString()),
              QStringLiteral("Correo de prueba enviado a basculas@tienda.mx."));

    const QString rechazado = prueba(QStringLiteral("otra"), QStringLiteral("gerente@tienda.mx"));
    EXPECT_TRUE(rechazado.startsWith(QStringLiteral("El servidor rechazó el usuario o la contraseña del remitente.")))
        << rechazado.toStdString();
    // Two trial mails were accepted before this one, so a third would have been written as
    // 003.eml.
    EXPECT_FALSE(QFile::exists(salida() + QStringLiteral("/003.eml")));

    // puertoLibre() gives a port where nobody listens, so the failure comes from the connection
    // and gets a different sentence from the refused login.
    const QString cerrado = PruebaCorreo(QStringLiteral("a@tienda.mx"), {}, QStringLiteral("127.0.0.1"),
                                         QString::number(puertoLibre()), QStringLiteral("b@tienda.mx"), ca(), espera);
    EXPECT_TRUE(cerrado.startsWith(QStringLiteral("No se pudo conectar con el servidor de correo")))
        << cerrado.toStdString();
    // A missing host is named at once, in place of the general connection error.
    EXPECT_EQ(PruebaCorreo({}, {}, {}, QStringLiteral("25"), QStringLiteral("b@tienda.mx"), ca(), espera),
              QStringLiteral("Falta el servidor de correo (Host)."));
}
