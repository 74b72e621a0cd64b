#pragma once

#include <QByteArray>

namespace zelvanto {

// Writes every byte to a descriptor, going on after interruptions. Returns 0 or the errno.
int EscribeTodo(int fd, const QByteArray& bytes);

}  // namespace zelvanto
