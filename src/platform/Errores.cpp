#include "platform/Errores.h"

#include <cstring>

namespace zelvanto {

ErrorEntradaSalida::ErrorEntradaSalida(int codigo, const QString& ruta)
    : std::runtime_error(QStringLiteral("Error de E/S %1 (%2): %3")
                             .arg(codigo)
                             .arg(QString::fromLocal8Bit(std::strerror(codigo)), ruta)
                             .toStdString()),
      codigo_(codigo)
{
}

ErrorConversion::ErrorConversion(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString TextoDeError(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

}  // namespace zelvanto
