#include "platform/windows/Token.h"

namespace zelvanto {

std::vector<char> DelToken(HANDLE proceso, TOKEN_INFORMATION_CLASS clase)
{
    HANDLE token = nullptr;
    if (::OpenProcessToken(proceso, TOKEN_QUERY, &token) == 0) {
        return {};
    }
    DWORD largo = 0;
    ::GetTokenInformation(token, clase, nullptr, 0, &largo);
    std::vector<char> datos(largo);
    if (largo == 0 || ::GetTokenInformation(token, clase, datos.data(), largo, &largo) == 0) {
        datos.clear();
    }
    ::CloseHandle(token);
    return datos;
}

}  // namespace zelvanto
