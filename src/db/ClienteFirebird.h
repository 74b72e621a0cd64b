#pragma once

#include "platform/BibliotecaDinamica.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <memory>

namespace zelvanto::fb {

// Firebird's client library, loaded at run time from where the machine has it, so that a program
// without it still starts and says what is missing. The program uses two of its entry points.
class ClienteFirebird {
public:
    // The process's client, loaded at the first call; a client that cannot be loaded throws a
    // clear error each time it is asked for.
    static const ClienteFirebird& delProceso();

    Firebird::IMaster* master() const { return master_; }
    decltype(&isc_event_counts) cuentaEventos() const { return cuentaEventos_; }

private:
    ClienteFirebird(std::unique_ptr<BibliotecaDinamica> biblioteca);

    std::unique_ptr<BibliotecaDinamica> biblioteca_;
    Firebird::IMaster* master_ = nullptr;
    decltype(&isc_event_counts) cuentaEventos_ = nullptr;
};

}  // namespace zelvanto::fb
