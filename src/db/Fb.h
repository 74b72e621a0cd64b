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

// Runs one or more client calls with a throwing status and turns any failure into FbError, whose
// database text is read in `codigo`.
template <class F>
decltype(auto) llama(const CodigoAnsi& codigo, F&& f)
{
    const Desechable<Firebird::IStatus> estado(master()->getStatus());
    Firebird::ThrowStatusWrapper envoltura(estado.get());
    try {
        return std::forward<F>(f)(&envoltura);
    } catch (const Firebird::FbException& e) {
        throw FbError::de(e.getStatus(), codigo);
    }
}

// Ends an interface with the call that closes it for good (detach, rollback, close, cancel): a call
// that succeeds releases it; one that fails (the link is gone) leaves it to be released here.
template <class T, class Fin>
void terminaOLibera(T* p, Fin fin) noexcept
{
    if (p == nullptr) {
        return;
    }
    try {
        const Desechable<Firebird::IStatus> estado(master()->getStatus());
        Firebird::ThrowStatusWrapper envoltura(estado.get());
        fin(p, &envoltura);
    } catch (...) {
        p->release();
    }
}

struct Desconecta {
    template <class T>
    void operator()(T* p, Firebird::ThrowStatusWrapper* st) const
    {
        p->detach(st);
    }
};

struct Revierte {
    template <class T>
    void operator()(T* p, Firebird::ThrowStatusWrapper* st) const
    {
        p->rollback(st);
    }
};

struct CierraCursor {
    template <class T>
    void operator()(T* p, Firebird::ThrowStatusWrapper* st) const
    {
        p->close(st);
    }
};

struct CancelaEventos {
    template <class T>
    void operator()(T* p, Firebird::ThrowStatusWrapper* st) const
    {
        p->cancel(st);
    }
};

// An interface held by a member: closed with `Fin` (released when that fails) when it is replaced,
// closed or destroyed.
template <class T, class Fin>
class Abierto {
public:
    Abierto() = default;
    ~Abierto() { cierra(); }
    Abierto(const Abierto&) = delete;
    Abierto& operator=(const Abierto&) = delete;
    Abierto(Abierto&&) = delete;
    Abierto& operator=(Abierto&&) = delete;

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    void pon(T* p) noexcept
    {
        cierra();
        p_ = p;
    }
    void cierra() noexcept { terminaOLibera(std::exchange(p_, nullptr), Fin{}); }
    // Drops it without a word to the server (its transaction or registration has ended already).
    void abandona() noexcept
    {
        if (T* p = std::exchange(p_, nullptr)) {
            p->release();
        }
    }
    // The caller's own closing call (a commit) succeeded and released it.
    void olvida() noexcept { p_ = nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace zelvanto::fb
