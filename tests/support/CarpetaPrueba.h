#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>

namespace zelvanto::prueba {

// A temporary folder the server (running as firebird) can also read and write.
class CarpetaPrueba {
public:
    CarpetaPrueba() { std::filesystem::permissions(carpeta_.path().toStdString(), std::filesystem::perms::all); }
    QString ruta(const QString& nombre) const { return carpeta_.filePath(nombre); }
    QString ruta() const { return carpeta_.path(); }

private:
    QTemporaryDir carpeta_;
};

}  // namespace zelvanto::prueba
