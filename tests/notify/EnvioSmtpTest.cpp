// The SMTP dialogue over libcurl against a real mail server on 127.0.0.1 (aiosmtpd), reached as
// localhost, with STARTTLS checked against the run's own CA: what arrives, and each way it fails.

#include "notify/EnvioSmtp.h"
#include "support/CarpetaPrueba.h"
#include "support/ServidorSmtp.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Both tests share one certificate authority, made once before the first, while each test gets its
// own carpeta_, so mail left by one cannot be read by the other. A test makes the correo folder,
// starts ServidorSmtp on it, sends with envia and reads back with leido what the server stored.
class EnvioSmtpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ca_ = std::make_unique<CarpetaPrueba>();
        ASSERT_TRUE(CreaCaDePrueba(ca_->ruta()));
    }
    static void TearDownTestSuite() { ca_.reset(); }

    MensajeSmtp mensaje(int puerto, const QString& password) const
    {
        MensajeSmtp m;
        m.remitente = QStringLiteral("basculas@tienda.mx");
        m.password = password;
        // By name, as a shop names its mail server: curl's Schannel matches a certificate's DNS
        // names only, not its IP addresses.
        m.host = QStringLiteral("localhost");
        m.puerto = puerto;
        m.destinos = {QStringLiteral("gerente@tienda.mx"), QStringLiteral("compras@tienda.mx")};
        m.asunto = QStringLiteral("Lista de Artículos sin cambio.");
        m.cuerpo = QStringLiteral("Artículos sin cambio: 1");
        return m;
    }
    ResultadoSmtp envia(const MensajeSmtp& m, const QString& ca) const
    {
        EsperaDirecta espera;
        return EnviaSmtp(m, espera, PlazosSmtp{5, 20}, ca);
    }
    // Gives the same empty array for a missing file as for an empty one, so a test can check that
    // no mail was stored without first looking for the file.
    QByteArray leido(const char* archivo) const
    {
        QFile f(carpeta_.ruta(QStringLiteral("correo/")) + QString::fromLatin1(archivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString salida() const { return carpeta_.ruta(QStringLiteral("correo")); }
    static QString ca() { return ca_->ruta() + QStringLiteral("/ca.pem"); }

    static std::unique_ptr<CarpetaPrueba> ca_;
    CarpetaPrueba carpeta_;
};

std::unique_ptr<CarpetaPrueba> EnvioSmtpTest::ca_;

}  // namespace

TEST_F(EnvioSmtpTest, LlegaConStarttlsLoginYAdjuntoAVariosDestinatarios)
{
    QDir().mkpath(salida());
    const QString adjunto = carpeta_.ruta(QStringLiteral("ARTALFA.Txt"));
    QFile f(adjunto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12A,Queso fresco,1,12.5,,5,1\r\n");
    // QFile buffers its writes, so the attachment must be closed before the sender reads it by its
    // path.
    f.close();
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"),
                            QStringLiteral("s3creta"));
    MensajeSmtp m = mensaje(smtp.puerto(), QStringLiteral("s3creta"));
    m.adjunto = adjunto;
    m.nombreAdjunto = QStringLiteral("ARTALFA.Txt");
    const ResultadoSmtp r = envia(m, ca());
    EXPECT_TRUE(r.enviado()) << DescribeResultadoSmtp(r).toStdString();
    // One TO line for each entry of m.destinos, in that order: both recipients share the one
    // message, 001.
    EXPECT_EQ(leido("001.env"), QByteArray("FROM basculas@tienda.mx\nTO gerente@tienda.mx\nTO compras@tienda.mx\n"));
    const QByteArray eml = leido("001.eml");
    EXPECT_TRUE(eml.contains("filename=\"ARTALFA.Txt\""));
    // The row is 30 bytes, which make 40 Base64 characters with no padding. That fits in one
    // 76-character MIME line, so the encoded text can be searched for as a single run.
    EXPECT_TRUE(eml.contains(QByteArray("12A,Queso fresco,1,12.5,,5,1\r\n").toBase64()));
}

TEST_F(EnvioSmtpTest, CadaFalloSeDice)
{
    QDir().mkpath(salida());
    const ServidorSmtp smtp(salida(), ca_->ruta(), true, QStringLiteral("basculas@tienda.mx"),
                            QStringLiteral("s3creta"));
    struct Caso {
        const char* nombre;
        int puerto;
        QString password;
        QString ca;
        // The value expected in r.conecto. A refused login gives true; a certificate from another
        // CA gives false although a server listens on the port, just as when nobody does.
        bool conecto;
    };
    // A second CA, well formed but not the one whose folder the server was started with, so the
    // trust check is what differs in that case.
    const CarpetaPrueba otraCa;
    ASSERT_TRUE(CreaCaDePrueba(otraCa.ruta()));
    const Caso casos[] = {
        {"contraseña rechazada", smtp.puerto(), QStringLiteral("otra"), ca(), true},
        {"certificado de otra CA", smtp.puerto(), QStringLiteral("s3creta"), otraCa.ruta() + QStringLiteral("/ca.pem"),
         false},
        {"nadie en el puerto", puertoLibre(), QStringLiteral("s3creta"), ca(), false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const ResultadoSmtp r = envia(mensaje(caso.puerto, caso.password), caso.ca);
        EXPECT_FALSE(r.enviado());
        EXPECT_EQ(r.conecto, caso.conecto) << DescribeResultadoSmtp(r).toStdString();
        EXPECT_FALSE(DescribeResultadoSmtp(r).isEmpty());
    }
    // Checked once after the loop because the cases share the output folder: had one been
    // delivered, its envelope would be here.
    EXPECT_TRUE(leido("001.env").isEmpty());
}
