#pragma once

#include <QByteArray>
#include <QString>

namespace zelvanto {

// Writes every byte to a descriptor, going on after interruptions. Returns 0 or the errno.
int EscribeTodo(int fd, const QByteArray& bytes);

// Replaces a file whole: the bytes go to a new file beside it (created exclusively, so a link
// planted there is never followed), are flushed to disk, and the file is renamed over the target,
// whose folder is flushed too. A reader sees the old file or the new one, never half of one.
// Temporary files that a killed run left for the same target are removed first. Throws
// ErrorEntradaSalida.
void EscribeAtomico(const QString& ruta, const QByteArray& bytes);

// Appends bytes to a file, creating it when missing. A symbolic link where the file should be is
// refused (ELOOP), not followed. Returns 0 or the errno of the failing step.
int AgregaAArchivo(const QString& ruta, const QByteArray& bytes);

}  // namespace zelvanto
