#pragma once

// Thin RAII over the Firebird client's OO API. Counted interfaces end with release(),
// disposable ones (IStatus, IXpbBuilder) with dispose().

#include "db/FbError.h"

#include <firebird/Interface.h>

#include <memory>
#include <utility>

namespace zelvanto::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

template <class T>
struct Liberador {
    void operator()(T* p) const noexcept
    {
        if (p != nullptr) {
            p->release();
        }
    }
};

template <class T>
struct Desechador {
    void operator()(T* p) const noexcept
    {
        if (p != nullptr) {
            p->dispose();
        }
    }
};

template <class T>
using Contado = std::unique_ptr<T, Liberador<T>>;
template <class T>
using Desechable = std::unique_ptr<T, Desechador<T>>;

// Runs one or more client calls with a throwing status and turns any failure into FbError.
template <class F>
decltype(auto) llama(F&& f)
{
    const Desechable<Firebird::IStatus> estado(master()->getStatus());
    Firebird::ThrowStatusWrapper envoltura(estado.get());
    try {
        return std::forward<F>(f)(&envoltura);
    } catch (const Firebird::FbException& e) {
        throw FbError::de(e.getStatus());
    }
}

}  // namespace zelvanto::fb
