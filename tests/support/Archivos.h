#pragma once

// Whole files read and written by the tests.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zelvanto::prueba {

// The file's bytes; empty when it cannot be read.
inline QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content; false when it cannot be written.
inline bool EscribeArchivo(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace zelvanto::prueba
