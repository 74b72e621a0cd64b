#include "dispatch/BibliotecaBascula.h"
#include "platform/Errores.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace zelvanto {

namespace {

const QString kNombre = QStringLiteral("libDibalscop.so");

QString carpetaDelPrograma()
{
    std::array<char, 4096> ruta{};
    const ssize_t n = ::readlink("/proc/self/exe", ruta.data(), ruta.size() - 1);
    return n > 0 ? QFileInfo(QString::fromLocal8Bit(ruta.data(), n)).absolutePath() : QString();
}

}  // namespace

Dibalscop::~Dibalscop()
{
    if (modulo_ != nullptr) {
        ::dlclose(modulo_);
    }
}

QString Dibalscop::DataSend2()
{
    if (dataSend2_ == nullptr) {
        QString errores;
        for (const QString& carpeta : {carpetaDelPrograma(), QDir::currentPath()}) {
            const QString ruta = carpeta + u'/' + kNombre;
            if (!QFileInfo::exists(ruta)) {
                continue;
            }
            modulo_ = ::dlopen(ruta.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
            if (modulo_ != nullptr) {
                break;
            }
            errores += QString::fromLocal8Bit(::dlerror()) + u' ';
        }
        if (modulo_ == nullptr) {
            throw Error(
                QStringLiteral("No se encontró la librería %1 junto al programa ni en la carpeta de trabajo. %2")
                    .arg(kNombre, errores)
                    .trimmed(),
                kNombre);
        }
        dataSend2_ = reinterpret_cast<Funcion>(::dlsym(modulo_, "DataSend2"));
        if (dataSend2_ == nullptr) {
            throw Error(QStringLiteral("La librería ") + kNombre + QStringLiteral(" no exporta DataSend2"), kNombre);
        }
    }
    const char* resultado = dataSend2_();
    return resultado == nullptr ? QString() : QString::fromUtf8(resultado);
}

}  // namespace zelvanto
