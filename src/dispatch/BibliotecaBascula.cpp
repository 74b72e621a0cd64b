/*
 * Loads the scale library on first use and gives its calls one shape, whether it runs in this
 * process or in a host program. Each call passes through carga(), which fills two std::function
 * members with either direct calls or launches of the host; later calls go straight to them. When
 * the library has no DataSendFiles its member stays empty, and the base class answers by throwing.
 * The load writes these members without a lock, so it must be over before several threads call in.
 */
#include "dispatch/BibliotecaBascula.h"
#include "platform/BibliotecaDinamica.h"
#include "platform/Errores.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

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
    // Set only once DataSend2 has been found, so a load that failed for lack of it is tried again
    // by the next call.
    if (dataSend2_) {
        return;
    }
    // A copy that fails in the first folder does not end the search: its reason is kept here for
    // the final message while the next folder is tried.
    QString errores;
    for (const QString& carpeta : {CarpetaDelPrograma(), QDir::currentPath()}) {
        const QString ruta = carpeta + u'/' + kNombre;
        if (!QFileInfo::exists(ruta)) {
            continue;
        }
        try {
            const int bits = BitsDeBiblioteca(ruta);
            // In a 64-bit program a 32-bit library goes to the host and a 64-bit one loads here.
            // Bits of 0, unknown, also load here unless the host was asked for.
            if (lugar_ == LugarBiblioteca::Aparte || (bits != 0 && bits != kBitsDeEstePrograma)) {
                cargaAparte(ruta, bits);
            } else {
                cargaAqui(ruta);
            }
            return;
        } catch (const Error& e) {
            errores += e.texto() + u' ';
        }
    }
    throw Error(QStringLiteral("No se encontró la librería %1 junto al programa ni en la carpeta de trabajo. %2")
                    .arg(kNombre, errores)
                    .trimmed(),
                kNombre);
}

namespace {

using Funcion = const char* (*)();
using FuncionArchivos = const char* (*)(const char*, const char*, const char*);

QString Texto(const char* respuesta)
{
    // The answer is copied, so the library may reuse its buffer after the call; null becomes an
    // empty text.
    return respuesta == nullptr ? QString() : QString::fromUtf8(respuesta);
}

// One call of the library in its host, which prints the library's answer. The library bounds its
// own waits, so the host is waited for as long as the call takes.
QString LlamaAlAnfitrion(const QString& anfitrion, const QString& biblioteca, const QStringList& orden)
{
    QProcess p;
    p.start(anfitrion, QStringList{QDir::toNativeSeparators(biblioteca)} + orden);
    if (!p.waitForStarted(15000)) {
        throw Error(QStringLiteral("No se pudo iniciar %1, que corre la librería de básculas: %2")
                        .arg(QDir::toNativeSeparators(anfitrion), p.errorString()),
                    anfitrion);
    }
    // No time limit here, unlike the start. QProcess keeps collecting the host's output while it
    // waits, so a long answer cannot block the host on a full pipe.
    p.waitForFinished(-1);
    const QString dicho = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // A host that crashed has no meaningful exit code, so -1 is shown for it.
        throw Error(QStringLiteral("La librería de básculas %1 falló en %2 (código %3)%4")
                        .arg(QDir::toNativeSeparators(biblioteca), QFileInfo(anfitrion).fileName())
                        .arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1)
                        .arg(dicho.isEmpty() ? QString() : QStringLiteral(": ") + dicho),
                    biblioteca);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

void Dibalscop::cargaAqui(const QString& ruta)
{
    // Kept local until the end, so modulo_ is left alone when DataSend2 is missing.
    auto modulo = std::make_unique<BibliotecaDinamica>(ruta);
    // A send apart may still be running in it when the program ends.
    modulo->quedaCargada();
    const auto envia = modulo->funcion<Funcion>("DataSend2");
    if (envia == nullptr) {
        throw Error(QStringLiteral("La librería ") + kNombre + QStringLiteral(" no exporta DataSend2"), kNombre);
    }
    // Captures the bare function pointer and not this object; it stays valid because the library
    // is never unloaded.
    dataSend2_ = [envia] { return Texto(envia()); };
    // Optional: a vendor's library has DataSend2 alone.
    if (const auto archivos = modulo->funcion<FuncionArchivos>("DataSendFiles")) {
        dataSendFiles_ = [archivos](const QString& basculas, const QString& articulos, const QString& resultados) {
            // The converted paths are temporaries that live until the whole expression ends, so
            // they outlast both the call and the copy of its answer.
            return Texto(archivos(basculas.toLocal8Bit().constData(), articulos.toLocal8Bit().constData(),
                                  resultados.toLocal8Bit().constData()));
        };
    }
    modulo_ = std::move(modulo);
}

void Dibalscop::cargaAparte(const QString& ruta, int bits)
{
    const QString nombre = NombreDeAnfitrion(QStringLiteral("zelvanto-bascula"), bits);
    const QString anfitrion = CarpetaDelPrograma() + u'/' + nombre;
    if (!QFileInfo::exists(anfitrion)) {
        throw Error(QStringLiteral("La librería %1 es de %2 bits y este programa de %3; falta %4 junto al programa "
                                   "para correrla")
                        .arg(QDir::toNativeSeparators(ruta))
                        .arg(bits)
                        .arg(kBitsDeEstePrograma)
                        .arg(nombre),
                    ruta);
    }
    // The host lists one function per line; trimming drops the carriage return of Windows line
    // ends, which would make the exact comparisons below fail.
    QStringList funciones = LlamaAlAnfitrion(anfitrion, ruta, {QStringLiteral("--funciones")}).split(u'\n');
    for (QString& f : funciones) {
        f = f.trimmed();
    }
    if (!funciones.contains(QStringLiteral("DataSend2"))) {
        throw Error(QStringLiteral("La librería ") + kNombre + QStringLiteral(" no exporta DataSend2"), kNombre);
    }
    // Every call starts a host process of its own, from paths held by value.
    dataSend2_ = [anfitrion, ruta] { return LlamaAlAnfitrion(anfitrion, ruta, {QStringLiteral("DataSend2")}); };
    if (funciones.contains(QStringLiteral("DataSendFiles"))) {
        dataSendFiles_ = [anfitrion, ruta](const QString& basculas, const QString& articulos,
                                           const QString& resultados) {
            return LlamaAlAnfitrion(anfitrion, ruta,
                                    {QStringLiteral("DataSendFiles"), QDir::toNativeSeparators(basculas),
                                     QDir::toNativeSeparators(articulos), QDir::toNativeSeparators(resultados)});
        };
    }
    // Set last, so a failed load does not name a host.
    anfitrion_ = anfitrion;
}

QString Dibalscop::DataSend2()
{
    carga();
    return dataSend2_();
}

bool Dibalscop::admiteEnvioPorBascula()
{
    // With no usable library this throws instead of answering false.
    carga();
    return static_cast<bool>(dataSendFiles_);
}

QString Dibalscop::DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados)
{
    if (!admiteEnvioPorBascula()) {
        return BibliotecaBascula::DataSendFiles(basculas, articulos, resultados);
    }
    return dataSendFiles_(basculas, articulos, resultados);
}

BibliotecaBascula::LlamadaPorArchivos Dibalscop::llamadaPorArchivos()
{
    if (!admiteEnvioPorBascula()) {
        return BibliotecaBascula::llamadaPorArchivos();
    }
    // A copy that holds only function pointers or paths, so it can outlive this object.
    return dataSendFiles_;
}

}  // namespace zelvanto
