// No password the tool knows reaches anything it writes in a form that gives it away: a cycle that
// mails the key errors with a login, and a run whose company cannot be opened. Every file under the
// installation, both streams and the settings table are searched for each password as UTF-8, ANSI,
// UTF-16, hex and Base64 (at any alignment).

#include "fixtures/Demo.h"
#include "platform/Proteccion.h"
#include "support/CarpetaPrueba.h"
#include "support/Procesos.h"
#include "support/ServidorSmtp.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Each way a password could show: plain, ANSI, UTF-16, hex, and every run of Base64 characters that
// only its own bytes decide, at each of the three alignments.
QList<QByteArray> formasDe(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    QList<QByteArray> formas = {utf8, password.toLatin1(), utf16, utf8.toHex(), utf8.toHex().toUpper()};
    for (int k = 0; k < 3; ++k) {
        const QByteArray b64 = QByteArray(QByteArray(k, '\0') + utf8).toBase64();
        const auto n = static_cast<int>(utf8.size());
        QByteArray estable;
        for (int j = 0; j < b64.size(); ++j) {
            if ((6 * j) / 8 >= k && (6 * j + 5) / 8 <= k + n - 1) {
                estable.append(b64.at(j));
            }
        }
        formas.append(estable);
    }
    return formas;
}

QStringList hallazgos(const QByteArray& datos, const QString& donde, const QStringList& passwords)
{
    QStringList r;
    for (const QString& p : passwords) {
        for (const QByteArray& forma : formasDe(p)) {
            if (forma.size() >= 6 && datos.contains(forma)) {
                r.append(donde + QStringLiteral(" holds ") + p + QStringLiteral(" as ") + QString::fromLatin1(forma));
            }
        }
    }
    return r;
}

}  // namespace

TEST(Secretos, NingunaContrasenaSaleEnLoQueLaHerramientaEscribe)
{
    const CarpetaPrueba carpeta;
    const QString passwordBase = QStringLiteral("Base-Sincro-2026ñ");
    const QString passwordCorreo = QStringLiteral("Correo-Secreto-77");
    const QStringList passwords = {passwordBase, passwordCorreo};

    // The search finds each form, wherever the password sits in a longer text.
    for (const QByteArray& escrito :
         {QByteArray("x=" + passwordBase.toUtf8() + ";"), QByteArray("z" + passwordBase.toUtf8()).toBase64(),
          QByteArray("zz" + passwordBase.toUtf8() + "zz").toBase64(), passwordBase.toUtf8().toHex(),
          QByteArray(reinterpret_cast<const char*>(passwordBase.utf16()), passwordBase.size() * 2)}) {
        EXPECT_FALSE(hallazgos(escrito, QStringLiteral("muestra"), passwords).isEmpty()) << escrito.toStdString();
    }

    const CarpetaPrueba ca;
    ASSERT_TRUE(CreaCaDePrueba(ca.ruta()));
    const ServidorSmtp smtp(carpeta.ruta(QStringLiteral("correo")), ca.ruta(), true,
                            QStringLiteral("basculas@tienda.mx"), passwordCorreo);
    const Simulador a(carpeta.ruta(QStringLiteral("a.txt")));

    OpcionesDemo o = OpcionesEn(carpeta.ruta(), kBin);
    o.basculas = {a.direccion()};
    o.passwordBase = passwordBase;
    o.zelvanto = {{QStringLiteral("CorreoRem"), QStringLiteral("basculas@tienda.mx")},
                  {QStringLiteral("Password"), passwordCorreo},
                  {QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                  {QStringLiteral("Puerto"), QString::number(smtp.puerto())},
                  {QStringLiteral("CorreoDes"), QStringLiteral("gerente@tienda.mx")}};
    const QString empresa = PreparaDemo(o);

    QByteArray flujos;
    const auto enviar = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DRAVONQUIL_ROOT"), o.raiz);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), o.comun);
        env.insert(QStringLiteral("ZELVANTO_CLAVE"), o.clave);
        env.insert(QStringLiteral("ZELVANTO_DESPLIEGUE"), carpeta.ruta(QStringLiteral("despliegue.ini")));
        env.insert(QStringLiteral("ZELVANTO_CORREO_CA"), ca.ruta(QStringLiteral("ca.pem")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(o.trabajo);
        p.start(kBin + QStringLiteral("/zelvanto"), {QStringLiteral("--enviar")});
        EXPECT_TRUE(p.waitForFinished(120000));
        flujos += p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    };
    EXPECT_EQ(enviar(), 0) << flujos.toStdString();
    ASSERT_TRUE(flujos.contains("=-=-=-=-Correo enviado correctamente.=-=-=-=")) << flujos.toStdString();
    const QString tabla =
        ValorDe(empresa, QStringLiteral("SELECT CAST(LIST(NOMBRE || '=' || COALESCE(VALOR, ''), '|') AS "
                                        "VARCHAR(8000)) FROM DVQ_REGISTRO"));
    ASSERT_TRUE(tabla.contains(QStringLiteral("Password=dvq1:"))) << tabla.toStdString();
    // The company cannot be opened: the connection's failure is reported.
    ASSERT_TRUE(QFile::rename(empresa, empresa + QStringLiteral(".aparte")));
    EXPECT_EQ(enviar(), 5);
    EXPECT_TRUE(flujos.contains("No fue posible encontrar la base de datos")) << flujos.toStdString();

    QStringList encontrados = hallazgos(flujos, QStringLiteral("stdout/stderr"), passwords);
    encontrados += hallazgos(tabla.toUtf8(), QStringLiteral("DVQ_REGISTRO"), passwords);
    int archivos = 0;
    for (QDirIterator it(carpeta.ruta(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        if (f.fileName().endsWith(QStringLiteral(".aparte")) || !f.open(QIODevice::ReadOnly)) {
            continue;  // the database file itself is searched through its table
        }
        encontrados += hallazgos(f.readAll(), f.fileName(), passwords);
        ++archivos;
    }
    EXPECT_GE(archivos, 8);
    EXPECT_TRUE(encontrados.isEmpty()) << encontrados.join(u'\n').toStdString();
}
