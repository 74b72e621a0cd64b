#include "platform/Errores.h"

namespace zelvanto {

ErrorConversion::ErrorConversion(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}

QString TextoDeError(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

}  // namespace zelvanto
