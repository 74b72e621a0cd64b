#pragma once

#include "notify/EsperaLarga.h"

#include <QString>
#include <QStringList>

namespace zelvanto {

// One message over SMTP with STARTTLS (certificate checked against the system's trusted
// certificates, or a CA file given by the caller, and the host name), AUTH LOGIN with the sender
// address when there is one.
struct MensajeSmtp {
    QString remitente;  // also the login; empty: no login
    QString password;   // plain, only in memory
    QString host;
    int puerto = 0;
    QStringList destinos;  // each one an address
    QString asunto;
    QString cuerpo;
    QString adjunto;        // a file attached under `nombreAdjunto`; empty: none
    QString nombreAdjunto;  // as the recipient sees it
};

struct ResultadoSmtp {
    int codigo = 0;        // curl's result: 0 is sent
    bool conecto = false;  // the dialogue got as far as the login or the envelope
    QString detalle;       // curl's words for a failure
    bool enviado() const { return codigo == 0; }
};

// Bounds of every network wait, in seconds.
struct PlazosSmtp {
    long conexion = 20;
    long total = 120;
};

// Sends it, the dialogue itself through `espera`. Throws for what fails before the dialogue
// starts: no recipients, an attachment that cannot be read.
// `ca`: a CA file for a private mail server; empty: the system's trusted certificates alone.
ResultadoSmtp EnviaSmtp(const MensajeSmtp& m, EsperaLarga& espera, PlazosSmtp plazos, const QString& ca);

// A setting with a line break or another control character would reach the SMTP dialogue as a
// command of its own.
bool TieneControl(const QString& texto);

// The outcome for a person: what happened, in words, with curl's own text after it.
QString DescribeResultadoSmtp(const ResultadoSmtp& r);

}  // namespace zelvanto
