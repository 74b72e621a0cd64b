#pragma once

#include <vector>

#include <windows.h>

namespace zelvanto {

// A part of a process's token (TokenUser, TokenOwner) as the system hands it out; empty when the
// process may not be asked.
std::vector<char> DelToken(HANDLE proceso, TOKEN_INFORMATION_CLASS clase);

// The user of a TokenUser part.
inline PSID SidDelUsuario(std::vector<char>& usuario)
{
    return reinterpret_cast<TOKEN_USER*>(usuario.data())->User.Sid;
}

}  // namespace zelvanto
