#pragma once

#include <QString>

#include <stdexcept>

namespace zelvanto {

// A value that cannot be read as the type asked for (a text that is not a whole number, ...).
class ErrorConversion : public std::runtime_error {
public:
    explicit ErrorConversion(const QString& mensaje);
};

// A failed file operation, with the operating system's error code.
class ErrorEntradaSalida : public std::runtime_error {
public:
    ErrorEntradaSalida(int codigo, const QString& ruta);
    int codigo() const { return codigo_; }

private:
    int codigo_;
};

// The text shown to the user for any exception (every message of ours is UTF-8).
QString TextoDeError(const std::exception& e);

// The system's own words for an errno value (strerror_r: safe on any thread).
QString TextoDelSistema(int codigo);

}  // namespace zelvanto
