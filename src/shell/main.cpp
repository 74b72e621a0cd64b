#include "app/LineaDeOrdenes.h"
#include "shell/Escritorio.h"

#include <cstring>

int main(int argc, char** argv)
{
    // The desktop needs a display; the other modes must run without one.
    if (argc == 1) {
        return zelvanto::EjecutaEscritorio(argc, argv);
    }
    if (argc == 2 && std::strcmp(argv[1], "--al-iniciar-sesion") == 0) {
        return zelvanto::EjecutaEscritorio(argc, argv, zelvanto::InicioEscritorio::Sesion);
    }
    return zelvanto::EjecutaSinVentana(argc, argv, zelvanto::Programa::Escritorio);
}
