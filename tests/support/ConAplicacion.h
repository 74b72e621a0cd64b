#pragma once

// An application object for the whole test: timers, queued calls and widgets need one on the
// test's thread. A base of the fixture, so that it is made before the fixture's members and goes
// after them.

#include "platform/LocaleUtf8.h"

namespace zelvanto::prueba {

template <class Aplicacion>
class ConAplicacion {
protected:
    // As the programs do: the application object sets the locale from the environment, then the
    // character type becomes UTF-8 again.
    ConAplicacion() { AseguraCaracteresUtf8(); }

    int argc_ = 1;
    char nombre_[8] = "pruebas";
    char* argv_[2] = {nombre_, nullptr};
    Aplicacion app_{argc_, argv_};
};

}  // namespace zelvanto::prueba
