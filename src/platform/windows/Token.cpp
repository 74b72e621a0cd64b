/*
 * Reads one information class of a process's token into a byte buffer, sized by a first call that
 * only asks for the length.
 */
#include "platform/windows/Token.h"

#include "platform/windows/Manejador.h"

namespace zelvanto {

std::vector<char> DelToken(HANDLE proceso, TOKEN_INFORMATION_CLASS clase)
{
    HANDLE abierto = nullptr;
    if (::OpenProcessToken(proceso, TOKEN_QUERY, &abierto) == 0) {
        return {};
    }
    // Owns the handle from here on, whatever the reads below return.
    const Manejador token(abierto);
    DWORD largo = 0;
    ::GetTokenInformation(token.get(), clase, nullptr, 0, &largo);
    std::vector<char> datos(largo);
    if (largo == 0 || ::GetTokenInformation(token.get(), clase, datos.data(), largo, &largo) == 0) {
        datos.clear();
    }
    return datos;
}

}  // namespace zelvanto
