#pragma once

class QLineEdit;

namespace zelvanto {

// What the windows share: input rules (each returns the field it was given) and the wait cursor.

// Shows "*" for each character.
QLineEdit* Enmascarado(QLineEdit* campo);
// Takes digits only.
QLineEdit* SoloCifras(QLineEdit* campo);
// Turns what is typed into upper case.
QLineEdit* EnMayusculas(QLineEdit* campo);

// The hourglass over every window of the program, or the cursor back.
void PonCursorEspera(bool espera);

}  // namespace zelvanto
