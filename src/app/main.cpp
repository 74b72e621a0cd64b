// zelvanto-servicio: the modes without a window in a program that links no widget, for a shop's
// server without a desktop.

#include "app/LineaDeOrdenes.h"

int main(int argc, char** argv)
{
    return zelvanto::EjecutaSinVentana(argc, argv, zelvanto::Programa::SinVentana);
}
