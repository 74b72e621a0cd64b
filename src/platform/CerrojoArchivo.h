#pragma once

#include <QString>

#include <memory>

namespace zelvanto {

// An advisory lock on a file, shared by every process that uses the same working folder:
// taken without waiting, held until released or until the process ends, whatever way it ends.
// With `anotaDueno`, the file holds the id of the process that holds it, for whoever must say who
// does; without it, taking and releasing it writes nothing.
class CerrojoArchivo {
public:
    explicit CerrojoArchivo(QString ruta, bool anotaDueno = false);
    // Closing the file releases the lock.
    ~CerrojoArchivo();
    CerrojoArchivo(const CerrojoArchivo&) = delete;
    CerrojoArchivo& operator=(const CerrojoArchivo&) = delete;

    // Takes it when nobody else holds it; true when this one holds it (taken before included).
    // Throws when the file cannot be opened.
    bool toma();
    void suelta();
    bool tomado() const { return tomado_; }
    // The process that holds it, as it wrote itself; 0 when unknown.
    qint64 dueno() const;

private:
    QString ruta_;
    bool anota_;
    // The file as the system holds it open, for the object's life once opened, and what each
    // system does with it: open it (the name itself, never what a link there names), try its lock
    // without waiting, write this process's id in it (nothing is said when that fails: the lock is
    // held all the same), let the lock go.
    struct Abierto;
    // Defined with Abierto, so that this class's own code needs no more of it than its name.
    struct Cierra {
        void operator()(Abierto* abierto) const;
    };
    using Archivo = std::unique_ptr<Abierto, Cierra>;
    static Archivo abre(const QString& ruta);
    static bool bloquea(Abierto& abierto, const QString& ruta);
    static void anotaDueno(Abierto& abierto);
    static void desbloquea(Abierto& abierto);
    Archivo abierto_;
    bool tomado_ = false;
};

}  // namespace zelvanto
