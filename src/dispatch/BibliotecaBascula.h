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

// The vendor's library (libDibalscop.so, Dibalscop.dll) loaded by name at the first call: from beside the program, then
// from the working folder, the order Windows uses for a program's own libraries. A library that cannot be loaded, or
// lacks DataSend2, throws.
class Dibalscop : public BibliotecaBascula {
public:
    Dibalscop() = default;
    ~Dibalscop() override;
    Dibalscop(const Dibalscop&) = delete;
    Dibalscop& operator=(const Dibalscop&) = delete;

    QString DataSend2() override;
    bool admiteEnvioPorBascula() override;
    QString DataSendFiles(const QString& basculas, const QString& articulos, const QString& resultados) override;
    LlamadaPorArchivos llamadaPorArchivos() override;

private:
    void carga();

    std::unique_ptr<BibliotecaDinamica> modulo_;
    using Funcion = const char* (*)();
    using FuncionArchivos = const char* (*)(const char*, const char*, const char*);
    Funcion dataSend2_ = nullptr;
    FuncionArchivos dataSendFiles_ = nullptr;
};

}  // namespace zelvanto
