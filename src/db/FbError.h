#pragma once

#include "platform/Errores.h"

#include <QString>

#include <stdexcept>

namespace Firebird {
class IStatus;
}

namespace zelvanto {

// A failure reported by the Firebird client: the first ISC status code and the server's text.
class FbError : public std::runtime_error {
public:
    FbError(long codigo, const QString& mensaje);
    static FbError de(Firebird::IStatus* estado);

    long codigo() const { return codigo_; }
    const QString& mensaje() const { return mensaje_; }

private:
    long codigo_;
    QString mensaje_;
};

}  // namespace zelvanto
