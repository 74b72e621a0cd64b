/*
 * Turns a password into a prefixed text that can be stored, and back. Protecting reads or creates
 * the key file, encrypts under a fresh nonce and packs nonce, cipher text and tag into one Base64
 * string; recovering splits that string at the same offsets and checks the tag before giving the
 * text out. The object holds only the path of the key, which is read again on each operation. The
 * prefix decides whether a stored text is decrypted or taken in its older, unprotected form.
 */
#include "platform/Proteccion.h"

#include "platform/ArchivoClave.h"
#include "platform/Errores.h"
#include "platform/Rutas.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace zelvanto {

namespace {

// UTF-8 as stored, a leading U+FEFF included: it is part of the password, not a byte-order mark.
QString utf8ConTodo(const QByteArray& bytes)
{
    QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decodificador.decode(bytes);
}

// The prefix and the nonce and tag lengths define the stored format: changing one leaves the texts
// already stored unreadable.
const QString kPrefijo = QStringLiteral("dvq1:");
constexpr int kLargoClave = 32;
constexpr int kLargoNonce = 12;
constexpr int kLargoEtiqueta = 16;

// Frees the context on every way out, the exceptions of falla included.
struct LiberaContexto {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberaContexto>;

[[noreturn]] void falla(const QString& texto)
{
    throw Error(texto);
}

}  // namespace

ClaveInstalacion ClaveInstalacion::delEntorno(const RutasDravonquil& rutas)
{
    // A variable set to nothing counts as not set, and the default path is used.
    const QString ruta = qEnvironmentVariable("ZELVANTO_CLAVE");
    return ClaveInstalacion(ruta.isEmpty() ? rutas.zelvanto(QStringLiteral("Zelvanto.key")) : ruta);
}

ClaveInstalacion::ClaveInstalacion(QString ruta) : ruta_(std::move(ruta)) {}

bool ClaveInstalacion::estaProtegido(const QString& texto)
{
    return texto.startsWith(kPrefijo);
}

QByteArray ClaveInstalacion::lee() const
{
    return LeeArchivoClave(ruta_, kLargoClave);
}

QByteArray ClaveInstalacion::leeOCrea() const
{
    // A key already there is read, not replaced: under a new one, passwords protected earlier
    // could no longer be opened.
    if (QFileInfo::exists(ruta_)) {
        return lee();
    }
    QDir().mkpath(QFileInfo(ruta_).absolutePath());
    QByteArray clave(kLargoClave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(clave.data()), kLargoClave) != 1) {
        falla(QStringLiteral("No fue posible generar la clave de la instalación"));
    }
    // When another workstation made it meanwhile, theirs is the key.
    return CreaArchivoClave(ruta_, clave) ? clave : lee();
}

QString ClaveInstalacion::protege(const QString& plano) const
{
    const QByteArray clave = leeOCrea();
    const QByteArray datos = plano.toUtf8();
    // GCM cipher text is as long as the plain text, so the three parts fit exactly: 10 bytes of
    // password take 12 + 10 + 16 = 38.
    QByteArray salida(kLargoNonce + datos.size() + kLargoEtiqueta, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(salida.data());
    // GCM needs a nonce that does not repeat under one key. A new one each time also means that
    // the same password gives a different text on each call, so protected texts cannot be compared
    // for equality.
    if (RAND_bytes(nonce, kLargoNonce) != 1) {
        falla(QStringLiteral("No fue posible proteger la contraseña"));
    }
    const Contexto ctx(EVP_CIPHER_CTX_new());
    int largo = 0;
    int final = 0;
    auto* cifrado = nonce + kLargoNonce;
    // The order matters: cipher first, then the nonce length, then key and nonce. The tag exists
    // only after the final step and goes right behind the cipher text.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(clave.constData()),
                           nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cifrado, &largo, reinterpret_cast<const unsigned char*>(datos.constData()),
                          static_cast<int>(datos.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cifrado + largo, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kLargoEtiqueta, cifrado + datos.size()) != 1) {
        falla(QStringLiteral("No fue posible proteger la contraseña"));
    }
    return kPrefijo + QString::fromLatin1(salida.toBase64());
}

int ClaveInstalacion::largoQueCabe(int maximo)
{
    // "dvq1:" and Base64 (4 characters for every 3 bytes) of nonce, cipher text and tag.
    const int bytes = (maximo - static_cast<int>(kPrefijo.size())) / 4 * 3;
    return std::max(0, bytes - kLargoNonce - kLargoEtiqueta);
}

QString ClaveInstalacion::protegeCabiendo(const QString& plano, int maximo) const
{
    QString protegido = protege(plano);
    // Refused rather than cut, since a shortened text would no longer pass the tag check.
    if (protegido.size() > maximo) {
        falla(QStringLiteral("La contraseña es demasiado larga: protegida ocupa %1 caracteres y caben %2.")
                  .arg(protegido.size())
                  .arg(maximo));
    }
    return protegido;
}

QString ClaveInstalacion::recupera(const QString& guardado) const
{
    if (!estaProtegido(guardado)) {
        return guardado;
    }
    const auto base64 = QByteArray::fromBase64Encoding(guardado.mid(kPrefijo.size()).toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& datos = base64.decoded;
    // The minimum size keeps largoCifrado from going negative; exactly 28 bytes is an empty
    // password.
    if (!base64 || datos.size() < kLargoNonce + kLargoEtiqueta) {
        falla(QStringLiteral("La contraseña protegida está dañada"));
    }
    // Uses lee, not leeOCrea: a newly made key could not open a text protected before it.
    const QByteArray clave = lee();
    const auto* nonce = reinterpret_cast<const unsigned char*>(datos.constData());
    const auto* cifrado = nonce + kLargoNonce;
    const int largoCifrado = static_cast<int>(datos.size()) - kLargoNonce - kLargoEtiqueta;
    QByteArray plano(largoCifrado, '\0');
    QByteArray etiqueta = datos.right(kLargoEtiqueta);
    const Contexto ctx(EVP_CIPHER_CTX_new());
    int largo = 0;
    int final = 0;
    // The tag must be set before the final step, which compares it. Another key or a changed byte
    // fails there, so plano is not used until the whole chain has passed.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kLargoNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(clave.constData()),
                           nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plano.data()), &largo, cifrado, largoCifrado) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kLargoEtiqueta, etiqueta.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plano.data()) + largo, &final) != 1) {
        falla(QStringLiteral("La contraseña protegida no corresponde a la clave de la instalación %1").arg(ruta_));
    }
    return utf8ConTodo(plano);
}

QString ClaveInstalacion::recuperaDeBase64(const QString& guardado) const
{
    // A colon is not in the Base64 alphabet, so ordinary Base64 cannot be mistaken for the prefix.
    if (estaProtegido(guardado)) {
        return recupera(guardado);
    }
    return utf8ConTodo(QByteArray::fromBase64(guardado.toLatin1()));
}

}  // namespace zelvanto
