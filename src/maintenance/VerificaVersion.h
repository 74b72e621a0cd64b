#pragma once

#include <QString>

#include <memory>

namespace zelvanto {

class Conexiones;
class Consulta;
class RegistroDvq;

// What the version check asks of the program.
class FinPrograma {
public:
    virtual ~FinPrograma() = default;
    // An orderly end: the current event finishes, no further window waits for the user.
    virtual void terminaPrograma() = 0;
};

// Whether the installed Microsip is supported and the system's schema is at this release's version.
class VerificadorVersion {
public:
    VerificadorVersion(Conexiones& conexiones, RegistroDvq& registro, FinPrograma& fin);
    ~VerificadorVersion();
    VerificadorVersion(const VerificadorVersion&) = delete;
    VerificadorVersion& operator=(const VerificadorVersion&) = delete;

    bool VerificaVersion();
    bool LeeVersionMicrosip();
    bool ExisteTabla(const QString& nombre);

    // The installed release as shown to the user ("7.21.5"); keeps the last value built.
    const QString& VersionMicrosip() const { return versionMicrosip_; }
    // True once the check has asked the program to end.
    bool finSolicitado() const { return finSolicitado_; }

private:
    Conexiones& conexiones_;
    RegistroDvq& registro_;
    FinPrograma& fin_;
    std::unique_ptr<Consulta> query_;
    QString versionMicrosip_;
    bool finSolicitado_ = false;
};

// The release shown to the user from a version text ("72105" -> "7.21.5"); throws ErrorConversion.
QString VersionMicrosipDe(const QString& version);
// Schema versions compare as texts, code unit by code unit.
int ComparaVersionEsquema(const QString& a, const QString& b);

}  // namespace zelvanto
