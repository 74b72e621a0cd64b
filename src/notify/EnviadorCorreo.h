#pragma once

namespace zelvanto {

// The error e-mail as the dispatch cycle sees it.
class EnviadorCorreo {
public:
    virtual ~EnviadorCorreo() = default;
    // Mails the key-error list; false when the server could not be reached.
    virtual bool EnviaEmail() = 0;
};

}  // namespace zelvanto
