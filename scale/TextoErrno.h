#pragma once

#include <array>
#include <cstring>
#include <string>

// The system's words for an errno value, safe on any thread.
inline std::string TextoErrno(int codigo)
{
    std::array<char, 256> buffer{};
#ifdef _WIN32
    ::strerror_s(buffer.data(), buffer.size(), codigo);
    return buffer.data();
#else
    // The GNU strerror_r returns the text.
    return ::strerror_r(codigo, buffer.data(), buffer.size());
#endif
}
