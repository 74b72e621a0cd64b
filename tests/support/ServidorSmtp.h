#pragma once

// The local mail server of the tests (aiosmtpd on 127.0.0.1, see smtp_prueba.py) and the CA made
// for a run.

#include "support/ProcesoNativo.h"
#include "support/Procesos.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace zelvanto::prueba {

inline const QString kSoporte = QStringLiteral(ZELVANTO_SOPORTE_DIR);

// A CA and a server certificate for 127.0.0.1 in the folder: ca.pem, servidor.pem, servidor.key.
inline bool CreaCaDePrueba(const QString& carpeta)
{
    ProcesoNativo script(QStringLiteral("/bin/bash"), {kSoporte + QStringLiteral("/crea_ca_prueba.sh"), carpeta});
    return script.fin(60000) == 0;
}

// One aiosmtpd server for a test.
class ServidorSmtp {
public:
    ServidorSmtp(const QString& salida, const QString& ca, bool starttls, const QString& usuario = {},
                 const QString& password = {}, int demoraDatos = 0)
        : puerto_(puertoLibre())
    {
        QStringList args = {kSoporte + QStringLiteral("/smtp_prueba.py"), QStringLiteral("--port"),
                            QString::number(puerto_), QStringLiteral("--dir"), salida};
        if (starttls) {
            args += {QStringLiteral("--cert"), ca + QStringLiteral("/servidor.pem"), QStringLiteral("--key"),
                     ca + QStringLiteral("/servidor.key")};
        }
        if (!usuario.isEmpty()) {
            args += {QStringLiteral("--user"), usuario, QStringLiteral("--password"), password};
        }
        if (demoraDatos > 0) {
            args += {QStringLiteral("--demora-datos"), QString::number(demoraDatos)};
        }
        proceso_ = std::make_unique<ProcesoNativo>(QStringLiteral("/usr/bin/python3"), args);
        EXPECT_TRUE(proceso_->espera("LISTO", 15000)) << proceso_->salida().toStdString();
    }
    ~ServidorSmtp() = default;
    ServidorSmtp(const ServidorSmtp&) = delete;
    ServidorSmtp& operator=(const ServidorSmtp&) = delete;
    int puerto() const { return puerto_; }

private:
    int puerto_;
    std::unique_ptr<ProcesoNativo> proceso_;
};

}  // namespace zelvanto::prueba
