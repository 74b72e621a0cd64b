#include "platform/CanalLocal.h"

#include <vector>

#include <windows.h>

namespace zelvanto {

namespace {

// The user a process runs as, as its token's bytes; empty when it may not be asked.
std::vector<char> UsuarioDe(HANDLE proceso)
{
    HANDLE token = nullptr;
    if (::OpenProcessToken(proceso, TOKEN_QUERY, &token) == 0) {
        return {};
    }
    DWORD largo = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &largo);
    std::vector<char> datos(largo);
    if (largo == 0 || ::GetTokenInformation(token, TokenUser, datos.data(), largo, &largo) == 0) {
        datos.clear();
    }
    ::CloseHandle(token);
    return datos;
}

PSID SidDe(std::vector<char>& usuario)
{
    return reinterpret_cast<TOKEN_USER*>(usuario.data())->User.Sid;
}

}  // namespace

QString NombreCanalLocal(const QString& base)
{
    // A named pipe; the server lets in this user alone (Qt's user access option), and pipes of
    // other sessions are told apart by the session's number.
    DWORD sesion = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &sesion);
    return base + QStringLiteral("-s%1").arg(sesion);
}

bool DelMismoUsuario(qintptr descriptor, bool soyServidor)
{
    auto* tubo = reinterpret_cast<HANDLE>(descriptor);
    ULONG pid = 0;
    const BOOL ok = soyServidor ? ::GetNamedPipeClientProcessId(tubo, &pid) : ::GetNamedPipeServerProcessId(tubo, &pid);
    if (ok == 0) {
        return false;
    }
    HANDLE otro = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (otro == nullptr) {
        return false;  // another user's program may not be asked
    }
    std::vector<char> suyo = UsuarioDe(otro);
    ::CloseHandle(otro);
    std::vector<char> mio = UsuarioDe(::GetCurrentProcess());
    return !suyo.empty() && !mio.empty() && ::EqualSid(SidDe(suyo), SidDe(mio)) != 0;
}

}  // namespace zelvanto
