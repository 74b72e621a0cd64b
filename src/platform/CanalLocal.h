#pragma once

#include <QString>
#include <QtGlobal>

namespace zelvanto {

// The local channel between two programs of one user (QLocalSocket: a socket in the user's
// runtime folder on Linux, a named pipe on Windows).

// The channel's name for `base`, in a place of this user's own; empty when there is none.
QString NombreCanalLocal(const QString& base);

// Whether the program at the other end of the channel's `descriptor` runs as this user. The
// server side asks about its client, the client about its server.
bool DelMismoUsuario(qintptr descriptor, bool soyServidor);

}  // namespace zelvanto
