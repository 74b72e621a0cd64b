#pragma once

namespace zelvanto {

// How the desktop was started: by a person, or by the session's autostart entry at login.
enum class InicioEscritorio { Persona, Sesion };

// The desktop: the main window over the installation this machine's settings name. Returns the
// program's exit code. Started at login, a working folder this user cannot use is one line on
// stderr and exit 0: the user may not be one of the shop's, and is not asked at every login.
int EjecutaEscritorio(int& argc, char** argv, InicioEscritorio inicio = InicioEscritorio::Persona);

}  // namespace zelvanto
