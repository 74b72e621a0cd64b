#pragma once

// An application object for the whole test: timers, queued calls and widgets need one on the
// test's thread. A base of the fixture, so that it is made before the fixture's members and goes
// after them.

namespace zelvanto::prueba {

template <class Aplicacion>
class ConAplicacion {
protected:
    int argc_ = 1;
    char nombre_[8] = "pruebas";
    char* argv_[2] = {nombre_, nullptr};
    Aplicacion app_{argc_, argv_};
};

}  // namespace zelvanto::prueba
