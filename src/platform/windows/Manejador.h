#pragma once

#include <windows.h>

namespace zelvanto {

// A Windows handle closed when it goes, as Descriptor is on Linux. Both of Windows' "none" values
// (INVALID_HANDLE_VALUE from CreateFile, null from OpenProcess and the rest) hold nothing.
class Manejador {
public:
    explicit Manejador(HANDLE h) : h_(h) {}
    ~Manejador()
    {
        if (valido()) {
            ::CloseHandle(h_);
        }
    }
    Manejador(const Manejador&) = delete;
    Manejador& operator=(const Manejador&) = delete;
    HANDLE get() const { return h_; }
    bool valido() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

private:
    HANDLE h_;
};

}  // namespace zelvanto
