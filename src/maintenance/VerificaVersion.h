#pragma once

#include <QString>

#include <memory>

namespace zelvanto {

class Conexiones;
class Consulta;
class RegistroDvq;

// What the version check leaves the caller to do.
enum class EstadoEsquema {
    Compatible,   // nothing: cycles may run against the schema
    Instalar,     // the schema is missing or behind: the installer, where there is a window for it
    NoSoportado,  // the installed Microsip is not supported: end the program in order
};

// Whether the installed Microsip is supported and the system's schema is at this release's version.
class VerificadorVersion {
public:
    VerificadorVersion(Conexiones& conexiones, RegistroDvq& registro);
    ~VerificadorVersion();
    VerificadorVersion(const VerificadorVersion&) = delete;
    VerificadorVersion& operator=(const VerificadorVersion&) = delete;

    // Shows why when the answer is not Compatible.
    EstadoEsquema VerificaVersion();
    bool LeeVersionMicrosip();
    bool ExisteTabla(const QString& nombre);

    // The installed release as shown to the user ("7.21.5"); keeps the last value built.
    const QString& VersionMicrosip() const { return versionMicrosip_; }

private:
    Conexiones& conexiones_;
    RegistroDvq& registro_;
    std::unique_ptr<Consulta> query_;
    QString versionMicrosip_;
};

// The release shown to the user from a version text ("72105" -> "7.21.5"); throws ErrorConversion.
QString VersionMicrosipDe(const QString& version);
// Schema versions compare as texts, code unit by code unit.
int ComparaVersionEsquema(const QString& a, const QString& b);

}  // namespace zelvanto
