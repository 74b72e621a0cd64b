#pragma once

#include <QString>

#include <array>

namespace zelvanto {

// What each byte of a single-byte code page stands for, as the system knows the page by its name;
// a byte the page leaves undefined stands for its own value. Throws Error when the system does not
// know the name or the page is not single-byte.
std::array<char16_t, 256> TablaDeCodigo(const QString& nombre);

}  // namespace zelvanto
