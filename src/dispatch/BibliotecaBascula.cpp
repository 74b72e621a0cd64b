#include "dispatch/BibliotecaBascula.h"
#include "platform/BibliotecaDinamica.h"
#include "platform/Errores.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace zelvanto {

namespace {

const QString kNombre = NombreDeBiblioteca(QStringLiteral("Dibalscop"));

}  // namespace

// The library stays loaded until the program ends: a send apart may still be running in it.
Dibalscop::~Dibalscop() = default;

BibliotecaBascula::LlamadaPorArchivos BibliotecaBascula::llamadaPorArchivos()
{
    return [this](const QString& basculas, const QString& articulos, const QString& resultados) {
        return DataSendFiles(basculas, articulos, resultados);
    };
}

QString BibliotecaBascula::DataSendFiles(const QString& /*basculas*/, const QString& /*articulos*/,
                                         const QString& /*resultados*/)
{
    throw Error(QStringLiteral("La librería de básculas no admite envíos por báscula (DataSendFiles)"));
}

void Dibalscop::carga()
{
    if (dataSend2_ != nullptr) {
        return;
    }
    QString errores;
    for (const QString& carpeta : {CarpetaDelPrograma(), QDir::currentPath()}) {
        const QString ruta = carpeta + u'/' + kNombre;
        if (!QFileInfo::exists(ruta)) {
            continue;
        }
        try {
            modulo_ = std::make_unique<BibliotecaDinamica>(ruta);
            modulo_->quedaCargada();
            break;
        } catch (const Error& e) {
            errores += e.texto() + u' ';
        }
    }
    if (modulo_ == nullptr) {
        throw Error(QStringLiteral("No se encontró la librería %1 junto al programa ni en la carpeta de trabajo. %2")
                        .arg(kNombre, errores)
                        .trimmed(),
                    kNombre);
    }
    dataSend2_ = modulo_->funcion<Funcion>("DataSend2");
    if (dataSend2_ == nullptr) {
        throw Error(QStringLiteral("La librería ") + kNombre + QStringLiteral(" no exporta DataSend2"), kNombre);
    }
    // Optional: a vendor's library has DataSend2 alone.
    dataSendFiles_ = modulo_->funcion<FuncionArchivos>("DataSendFiles");
}

QString Dibalscop::DataSend2()
{
    carga();
    const char* resultado = dataSend2_();
    return resultado == nullptr ? QString() : QString::fromUtf8(resultado);
}

bool Dibalscop::admiteEnvioPorBascula()
{
    carga();
    return dataSendFiles_ != nullptr;
}

namespace {

QString LlamaPorArchivos(const char* (*f)(const char*, const char*, const char*), const QString& basculas,
                         const QString& articulos, const QString& resultados)
{
    const char* r = f(basculas.toLocal8Bit().constData(), articulos.toLocal8Bit().constData(),
                      resultados.toLocal8Bit().constData());
    return r == nullptr ? QString() : QString::fromUtf8(r);
}

}  // namespace

QString Dibalscop::DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados)
{
    if (!admiteEnvioPorBascula()) {
        return BibliotecaBascula::DataSendFiles(basculas, articulos, resultados);
    }
    return LlamaPorArchivos(dataSendFiles_, basculas, articulos, resultados);
}

BibliotecaBascula::LlamadaPorArchivos Dibalscop::llamadaPorArchivos()
{
    if (!admiteEnvioPorBascula()) {
        return BibliotecaBascula::llamadaPorArchivos();
    }
    return [f = dataSendFiles_](const QString& basculas, const QString& articulos, const QString& resultados) {
        return LlamaPorArchivos(f, basculas, articulos, resultados);
    };
}

}  // namespace zelvanto
