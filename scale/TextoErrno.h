#pragma once

#include <array>
#include <cstring>
#include <string>

// The system's words for an errno value, safe on any thread (the GNU strerror_r returns the text).
inline std::string TextoErrno(int codigo)
{
    std::array<char, 256> buffer{};
    return ::strerror_r(codigo, buffer.data(), buffer.size());
}
