#pragma once

#include "notify/CorreoError.h"

namespace zelvanto {

class RegistroDvq;

// The e-mail settings from the folder "Zelvanto" of the settings tree, in the order they are kept;
// a missing key is created empty on the way. The one reader of them, for the "Correo" tab and for
// every e-mail.
AjustesCorreo LeeAjustesCorreo(RegistroDvq& registro);

}  // namespace zelvanto
