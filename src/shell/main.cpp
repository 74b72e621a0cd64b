#include "app/LineaDeOrdenes.h"
#include "shell/Escritorio.h"

int main(int argc, char** argv)
{
    // The desktop needs a display; the other modes must run without one.
    if (argc == 1) {
        return zelvanto::EjecutaEscritorio(argc, argv);
    }
    return zelvanto::EjecutaSinVentana(argc, argv, zelvanto::Programa::Escritorio);
}
