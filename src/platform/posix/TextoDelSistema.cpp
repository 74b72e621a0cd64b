#include "platform/Errores.h"

#include <array>
#include <cstring>

namespace zelvanto {

QString TextoDelSistema(int codigo)
{
    std::array<char, 256> buffer{};
    // The GNU form: it returns the text, in the buffer or a constant of its own.
    return QString::fromLocal8Bit(::strerror_r(codigo, buffer.data(), buffer.size()));
}

}  // namespace zelvanto
