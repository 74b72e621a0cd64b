#pragma once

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

// A value that cannot be read as the type asked for (a text that is not a whole number, ...).
class ErrorConversion : public std::runtime_error {
public:
    explicit ErrorConversion(const QString& mensaje);
};

// Turns any exception into the text shown to the user.
QString TextoDeError(const std::exception& e);

}  // namespace zelvanto
