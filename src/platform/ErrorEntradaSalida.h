#pragma once

#include <QString>

#include <stdexcept>

namespace zelvanto {

// A failed file operation, with the operating system's error code.
class ErrorEntradaSalida : public std::runtime_error {
public:
    ErrorEntradaSalida(int codigo, const QString& ruta);
    int codigo() const { return codigo_; }

private:
    int codigo_;
};

}  // namespace zelvanto
