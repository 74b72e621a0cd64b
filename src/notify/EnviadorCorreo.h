#pragma once

namespace zelvanto {

// What became of one error e-mail.
enum class SalidaCorreo {
    Conecto,      // the server was reached; whether it took the message is on the on-screen log
    SinConexion,  // the server could not be reached, or the message could not be made (said why)
    SinCorreo,    // no e-mail is configured at all: nothing was sent and nothing is wrong
};

// The error e-mail as the dispatch cycle sees it.
class EnviadorCorreo {
public:
    virtual ~EnviadorCorreo() = default;
    // Mails the key-error list. May throw the e-mail's own error for a person to read.
    virtual SalidaCorreo EnviaEmail() = 0;
};

}  // namespace zelvanto
