#include "platform/CanalLocal.h"

#include "platform/windows/Manejador.h"
#include "platform/windows/Token.h"

#include <vector>

#include <windows.h>

namespace zelvanto {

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
    const Manejador otro(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!otro.valido()) {
        return false;  // another user's program may not be asked
    }
    std::vector<char> suyo = DelToken(otro.get(), TokenUser);
    std::vector<char> mio = DelToken(::GetCurrentProcess(), TokenUser);
    return !suyo.empty() && !mio.empty() && ::EqualSid(SidDelUsuario(suyo), SidDelUsuario(mio)) != 0;
}

}  // namespace zelvanto
