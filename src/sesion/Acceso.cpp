#include "sesion/Acceso.h"

#include "platform/Texto.h"
#include "sesion/Conexiones.h"

namespace zelvanto {

bool Acceso::admite()
{
    IBLocal_.baseDatos = conexiones_.LocalDB.baseDatos;
    userid_ = SinBlancos(vUser);
    IBLocal_.cierra();
    IBLocal_.parametros = ParametrosConexion({userid_, vPass});
    // Keeps the file and the login just set.
    return conexiones_.Conectar(IBLocal_, false, false);
}

}  // namespace zelvanto
