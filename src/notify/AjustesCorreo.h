#pragma once

#include <QString>

namespace zelvanto {

// The e-mail settings as stored: "CorreoRem", "Password" (still protected), "Host", "Puerto",
// "CorreoDes".
struct AjustesCorreo {
    QString remitente;
    QString passwordGuardada;
    QString host;
    QString puerto;
    QString destinos;
};

}  // namespace zelvanto
