#include "platform/Errores.h"

#include <array>
#include <cstring>

namespace zelvanto {

QString TextoDelSistema(int codigo)
{
    std::array<char, 256> buffer{};
    // The C runtime's words for its errno values; strerror_s writes our buffer, so any thread may.
    if (::strerror_s(buffer.data(), buffer.size(), codigo) != 0) {
        return QStringLiteral("error %1").arg(codigo);
    }
    return QString::fromLocal8Bit(buffer.data());
}

}  // namespace zelvanto
