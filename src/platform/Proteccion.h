#pragma once

#include <QByteArray>
#include <QString>

namespace zelvanto {

class RutasDravonquil;

// Protects passwords kept at rest with AES-256-GCM under the installation key: a file of 32 random
// bytes, readable only by its owner, made on first use and shared by the workstations of one
// installation. A protected text is "dvq1:" followed by Base64 of nonce, cipher text and tag.
class ClaveInstalacion {
public:
    // ZELVANTO_CLAVE, or "Zelvanto.key" in the Zelvanto folder of the Dravonquil root.
    static ClaveInstalacion delEntorno(const RutasDravonquil& rutas);
    explicit ClaveInstalacion(QString ruta);

    const QString& ruta() const { return ruta_; }

    static bool estaProtegido(const QString& texto);
    // Makes the key file when it does not exist yet.
    QString protege(const QString& plano) const;
    // The most UTF-8 bytes of a password whose protected form fits `maximo` characters.
    static int largoQueCabe(int maximo);
    // The protected form that must fit a column of `maximo` characters; longer throws a clear error.
    QString protegeCabiendo(const QString& plano, int maximo) const;
    // A protected text is opened; any other text is returned as it is (settings tree).
    QString recupera(const QString& guardado) const;
    // A protected text is opened; any other is Base64 of UTF-8 bytes (local settings file).
    QString recuperaDeBase64(const QString& guardado) const;

private:
    QByteArray lee() const;
    QByteArray leeOCrea() const;

    QString ruta_;
};

}  // namespace zelvanto
