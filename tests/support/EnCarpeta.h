#pragma once

#include <QDir>
#include <QString>

namespace zelvanto::prueba {

// The process works in another folder for the life of this object.
class EnCarpeta {
public:
    explicit EnCarpeta(const QString& carpeta) : anterior_(QDir::currentPath()) { QDir::setCurrent(carpeta); }
    ~EnCarpeta() { QDir::setCurrent(anterior_); }
    EnCarpeta(const EnCarpeta&) = delete;
    EnCarpeta& operator=(const EnCarpeta&) = delete;

private:
    QString anterior_;
};

}  // namespace zelvanto::prueba
