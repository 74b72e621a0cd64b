#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelvanto {

// The product's pictures, drawn here so that no image file travels with the program.

// A retail scale with its price display: the product logo (169 by 112).
QPixmap LogoProducto();
// Price tags on their way to a scale (201 by 88).
QPixmap ImagenPresentacion();
// The logo's scale alone, square, for the window and the notification area.
QIcon IconoAplicacion();
// The same at one size, for the menu's icon files.
QPixmap IconoDeLado(int lado);

}  // namespace zelvanto
