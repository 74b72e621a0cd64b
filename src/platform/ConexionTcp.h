#pragma once

#include <QString>

namespace zelvanto {

// One TCP connection tried and closed, nothing sent, bounded by `plazoMs`.
struct IntentoTcp {
    enum class Fin { Acepto, SinRespuesta, Fallo, SinNombre };
    Fin fin;
    QString texto;  // the system's words, for Fallo and SinNombre
};
IntentoTcp IntentaConexionTcp(const QString& host, int puerto, int plazoMs);

}  // namespace zelvanto
