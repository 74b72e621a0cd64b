#pragma once

namespace zelvanto {

// The error e-mail as the dispatch cycle sees it.
class EnviadorCorreo {
public:
    virtual ~EnviadorCorreo() = default;
    // Mails the key-error list; false when the server could not be reached or the message could not
    // be made (its reason on the on-screen log). May throw the e-mail's own error for a person to read.
    virtual bool EnviaEmail() = 0;
};

}  // namespace zelvanto
