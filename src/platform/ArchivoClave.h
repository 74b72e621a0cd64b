#pragma once

#include <QByteArray>
#include <QString>

namespace zelvanto {

// The installation key's file, as each system guards it.

// Its `largo` bytes, when the file belongs to this user and nobody else may read it; throws
// otherwise.
QByteArray LeeArchivoClave(const QString& ruta, int largo);

// Makes the file with `clave`, readable and writable by this user alone, and flushed to disk;
// false when the file exists already.
bool CreaArchivoClave(const QString& ruta, const QByteArray& clave);

}  // namespace zelvanto
