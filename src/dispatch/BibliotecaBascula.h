#pragma once

#include "platform/BibliotecaDinamica.h"

#include <QString>

#include <functional>
#include <memory>

namespace zelvanto {

// The scale vendor's library: its one entry point, and ours beside it.
class BibliotecaBascula {
public:
    virtual ~BibliotecaBascula() = default;
    // Sends the items file to every scale of the scale file; returns when done.
    virtual QString DataSend2() = 0;
    // Whether the library can be named its files (DataSendFiles), so that each scale gets what it
    // lacks in a call of its own; a vendor's has DataSend2 alone. Loads the library when it can.
    virtual bool admiteEnvioPorBascula() { return false; }
    // The send of DataSend2 on the files named: a scale list, an items file and the results file
    // to write. An empty items file asks each scale only what it holds. Safe to call from several
    // threads at once once admiteEnvioPorBascula() said true.
    virtual QString DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados);
    // DataSendFiles as a call that needs nothing of this object, for a send that may outlive it (one
    // still running when the program ends). After admiteEnvioPorBascula() said true.
    using LlamadaPorArchivos = std::function<QString(const QString&, const QString&, const QString&)>;
    virtual LlamadaPorArchivos llamadaPorArchivos();
};

// Where the vendor's library runs: in this process when it has this program's bits, else in a
// host of its own bits (zelvanto-bascula; on Windows zelvanto-bascula32.exe for a 32-bit DLL, as
// a shop's often is); or always in the host.
enum class LugarBiblioteca { SegunSusBits, Aparte };

// The vendor's library (libDibalscop.so, Dibalscop.dll) loaded by name at the first call: from
// beside the program, then from the working folder, the order Windows uses for a program's own
// libraries. A library that cannot be loaded, or lacks DataSend2, throws.
class Dibalscop : public BibliotecaBascula {
public:
    explicit Dibalscop(LugarBiblioteca lugar = LugarBiblioteca::SegunSusBits) : lugar_(lugar) {}
    ~Dibalscop() override;
    Dibalscop(const Dibalscop&) = delete;
    Dibalscop& operator=(const Dibalscop&) = delete;

    QString DataSend2() override;
    bool admiteEnvioPorBascula() override;
    QString DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados) override;
    LlamadaPorArchivos llamadaPorArchivos() override;
    // The host the library runs in, once loaded; empty when it runs in this process.
    const QString& anfitrion() const { return anfitrion_; }

private:
    void carga();
    void cargaAqui(const QString& ruta);
    // `bits`: the library's, as its file says (0 when unknown).
    void cargaAparte(const QString& ruta, int bits);

    LugarBiblioteca lugar_;
    std::unique_ptr<BibliotecaDinamica> modulo_;
    QString anfitrion_;
    std::function<QString()> dataSend2_;
    LlamadaPorArchivos dataSendFiles_;  // empty when the library lacks it
};

}  // namespace zelvanto
