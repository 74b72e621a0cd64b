/*
 * Checks that passwords are stored unreadable and come back intact. A ClaveInstalacion works on a
 * key file: protege makes the file if needed and returns text marked dvq1:, and recupera opens
 * that text with the key in the same file. Despliegue builds on it, keeping two passwords in an
 * ini file under such a key. The key path is what ties objects together, so two objects on the
 * same file can read each other's text.
 */
#include "platform/Proteccion.h"
#include "sesion/Despliegue.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(Proteccion, IdaYVueltaConLaClaveQueSeCreaAlPrimerUso)
{
    CarpetaPrueba carpeta;
    const ClaveInstalacion clave(carpeta.ruta(QStringLiteral("sub/Zelvanto.key")));
    const QString protegido = clave.protege(QStringLiteral("Contraseña ñ€"));
    EXPECT_TRUE(protegido.startsWith(QStringLiteral("dvq1:")));
    EXPECT_FALSE(protegido.contains(QStringLiteral("Contraseña")));
    EXPECT_NE(clave.protege(QStringLiteral("Contraseña ñ€")), protegido);  // a fresh nonce each time
    EXPECT_EQ(clave.recupera(protegido), QStringLiteral("Contraseña ñ€"));
    EXPECT_EQ(clave.recuperaDeBase64(protegido), QStringLiteral("Contraseña ñ€"));
    EXPECT_EQ(QFileInfo(clave.ruta()).size(), 32);

    // Another workstation of the same installation shares the key file.
    EXPECT_EQ(ClaveInstalacion(clave.ruta()).recupera(protegido), QStringLiteral("Contraseña ñ€"));

    // Every character comes back, a leading U+FEFF too, in both stored forms.
    const QString conMarca = QString(QChar(0xFEFF)) + QStringLiteral("clave");
    // UTF-8 decoders often take a leading U+FEFF for a byte order mark and drop it, which would
    // change the password.
    EXPECT_EQ(clave.recupera(clave.protege(conMarca)), conMarca);
    EXPECT_EQ(clave.recuperaDeBase64(QString::fromLatin1(conMarca.toUtf8().toBase64())), conMarca);
}

TEST(Proteccion, FormasPlanasYErroresClaros)
{
    CarpetaPrueba carpeta;
    const ClaveInstalacion clave(carpeta.ruta(QStringLiteral("Zelvanto.key")));
    // Existing files hold Base64 of UTF-8; the settings tree may hold plain text.
    EXPECT_EQ(clave.recuperaDeBase64(QStringLiteral("bWFzdGVya2V5")), QStringLiteral("masterkey"));
    EXPECT_EQ(clave.recuperaDeBase64(QStringLiteral("QcOxbw==")), QStringLiteral("Año"));
    EXPECT_EQ(clave.recuperaDeBase64(QString()), QString());
    // Without the dvq1: mark the text counts as plain and is returned as it is; with the mark, bad
    // content throws instead, as below.
    EXPECT_EQ(clave.recupera(QStringLiteral("plano")), QStringLiteral("plano"));

    const QString protegido = clave.protege(QStringLiteral("x"));
    const ClaveInstalacion otra(carpeta.ruta(QStringLiteral("otra.key")));
    // This makes otra create its own key, so the next line fails for a wrong key and not for the
    // lack of one.
    otra.protege(QStringLiteral("y"));
    EXPECT_THROW(otra.recupera(protegido), std::runtime_error);
    EXPECT_THROW(clave.recupera(QStringLiteral("dvq1:no es base64!")), std::runtime_error);
    QString alterado = protegido;
    // Swaps one character for a different one whatever it was: A becomes B, anything else becomes
    // A.
    alterado[alterado.size() - 3] = alterado[alterado.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_THROW(clave.recupera(alterado), std::runtime_error);
}

TEST(Proteccion, LaContrasenaDelCorreoDebeCaberEnCienCaracteres)
{
    CarpetaPrueba carpeta;
    const ClaveInstalacion clave(carpeta.ruta(QStringLiteral("Zelvanto.key")));
    // The limit is on the protected text, not on the password. Taking five characters for dvq1:
    // and padded Base64 after it, 95 are left and 92 of them carry 69 bytes: 41 for the password
    // and 28 beside it. A 42nd character needs 96, and 101 in all.
    const QString cabe(41, u'a');
    EXPECT_LE(clave.protegeCabiendo(cabe, 100).size(), 100);
    EXPECT_EQ(clave.recupera(clave.protegeCabiendo(cabe, 100)), cabe);
    try {
        clave.protegeCabiendo(QString(42, u'a'), 100);
        FAIL() << "expected a refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("demasiado larga"), std::string::npos);
    }
}

TEST(Despliegue, GuardaProtegidoYFaltaConMensajeClaro)
{
    CarpetaPrueba carpeta;
    const Despliegue d(carpeta.ruta(QStringLiteral("ZelvantoDespliegue.ini")),
                       ClaveInstalacion(carpeta.ruta(QStringLiteral("Zelvanto.key"))), CodigoDePrueba());
    EXPECT_THROW(d.passwordUsuario(), std::runtime_error);
    EXPECT_EQ(d.passwordPorOmision(), QString());
    EXPECT_THROW(d.guardaPasswordUsuario(QStringLiteral("corta")), std::runtime_error);
    d.guardaPasswordUsuario(QStringLiteral("Zq7#pX"));
    d.guardaPasswordPorOmision(QStringLiteral("sincro"));
    EXPECT_EQ(d.passwordUsuario(), QStringLiteral("Zq7#pX"));
    // passwordPorOmision returns the stored form, still protected, whereas passwordUsuario gives
    // back the plain password.
    EXPECT_TRUE(ClaveInstalacion::estaProtegido(d.passwordPorOmision()));
    QFile f(d.ruta());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    EXPECT_FALSE(texto.contains("Zq7#pX"));
    EXPECT_FALSE(texto.contains("sincro"));
}
