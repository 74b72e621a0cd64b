/*
 * Loads shared libraries through dlopen and gives the names and folders that the program uses on
 * this platform. A BibliotecaDinamica holds its handle from construction to destruction, and
 * simbolo looks names up in it.
 */
#include "platform/BibliotecaDinamica.h"

#include "platform/Errores.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <array>

namespace zelvanto {

BibliotecaDinamica::BibliotecaDinamica(const QString& ruta) : ruta_(ruta)
{
    // RTLD_NOW resolves the functions at once, so a missing dependency fails here and not at a
    // later call; RTLD_LOCAL keeps its symbols from libraries loaded afterwards.
    manejador_ = ::dlopen(QFile::encodeName(ruta).constData(), RTLD_NOW | RTLD_LOCAL);
    if (manejador_ == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* causa = ::dlerror();
        throw Error(causa == nullptr ? ruta : QString::fromLocal8Bit(causa), ruta);
    }
}

BibliotecaDinamica::~BibliotecaDinamica()
{
    // Once unloaded, pointers obtained from simbolo are no longer valid.
    if (!quedaCargada_) {
        ::dlclose(manejador_);
    }
}

void (*BibliotecaDinamica::simbolo(const char* nombre) const)()
{
    // Null when the library lacks the name; the caller casts the result to the real signature.
    return reinterpret_cast<void (*)()>(::dlsym(manejador_, nombre));
}

QString NombreDeBiblioteca(const QString& nombre)
{
    return QStringLiteral("lib") + nombre + QStringLiteral(".so");
}

QString NombreDePrograma(const QString& nombre)
{
    return nombre;
}

QString NombreDeAnfitrion(const QString& nombre, int /*bits*/)
{
    return nombre;
}

QString CarpetaDelPrograma()
{
    std::array<char, 4096> ruta{};
    // readlink adds no terminator, so the length n marks the end. On failure the folder is an
    // empty text.
    const ssize_t n = ::readlink("/proc/self/exe", ruta.data(), ruta.size() - 1);
    return n > 0 ? QFileInfo(QFile::decodeName(QByteArray(ruta.data(), n))).absolutePath() : QString();
}

QStringList CandidatosClienteFirebird()
{
    return {QStringLiteral("libfbclient.so.2")};
}

}  // namespace zelvanto
