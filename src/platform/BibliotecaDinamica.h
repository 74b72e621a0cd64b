#pragma once

#include <QString>
#include <QStringList>

namespace zelvanto {

// A library loaded at run time (dlopen, LoadLibrary), unloaded when the object goes.
class BibliotecaDinamica {
public:
    // Loads the library at `ruta`; a bare name is searched where the system searches. Throws an
    // Error with the system's words when it cannot be loaded.
    explicit BibliotecaDinamica(const QString& ruta);
    ~BibliotecaDinamica();
    BibliotecaDinamica(const BibliotecaDinamica&) = delete;
    BibliotecaDinamica& operator=(const BibliotecaDinamica&) = delete;

    const QString& ruta() const { return ruta_; }
    // The library stays loaded until the process ends, after this object too (a call into it may
    // still run on another thread).
    void quedaCargada() { quedaCargada_ = true; }

    // The address of an exported function, or nullptr when the library lacks it.
    template <typename Funcion>
    Funcion funcion(const char* nombre) const
    {
        // Both systems hand out functions as data pointers; the cast is how their loaders are used.
        return reinterpret_cast<Funcion>(simbolo(nombre));  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    }

private:
    void (*simbolo(const char* nombre) const)();

    QString ruta_;
    void* manejador_ = nullptr;
    bool quedaCargada_ = false;
};

// The file name of a library of ours on this system: "libNOMBRE.so" or "NOMBRE.dll".
QString NombreDeBiblioteca(const QString& nombre);
// The file name of a program of ours on this system: "NOMBRE" or "NOMBRE.exe".
QString NombreDePrograma(const QString& nombre);
// The file name of our program `nombre` that loads a library of `bits`: on Windows a 64-bit
// program has "NOMBRE32.exe" beside it for 32-bit libraries; otherwise NombreDePrograma's.
QString NombreDeAnfitrion(const QString& nombre, int bits);

// Whether a library file is of 32 or 64 bits (a Windows DLL or an ELF library); 0 when the file
// cannot be read as either. A process loads only libraries of its own bits.
int BitsDeBiblioteca(const QString& ruta);
constexpr int kBitsDeEstePrograma = static_cast<int>(sizeof(void*) * 8);

// The folder of the running program's file.
QString CarpetaDelPrograma();

// Where Firebird's client library may be, in the order to try: on Windows beside the program,
// then in the Firebird installation of the machine (the registry's default instance), then the
// system's search; on Linux the system's search.
QStringList CandidatosClienteFirebird();

}  // namespace zelvanto
