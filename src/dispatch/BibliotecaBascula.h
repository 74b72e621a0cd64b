#pragma once

#include <QString>

namespace zelvanto {

// The scale vendor's library: its one entry point.
class BibliotecaBascula {
public:
    virtual ~BibliotecaBascula() = default;
    // Sends the items file to every scale of the scale file; returns when done.
    virtual QString DataSend2() = 0;
};

// libDibalscop.so loaded by name at the first call: from beside the program, then from the working
// folder, the order Windows uses for a program's own libraries. A library that cannot be loaded,
// or lacks DataSend2, throws.
class Dibalscop : public BibliotecaBascula {
public:
    Dibalscop() = default;
    ~Dibalscop() override;
    Dibalscop(const Dibalscop&) = delete;
    Dibalscop& operator=(const Dibalscop&) = delete;

    QString DataSend2() override;

private:
    void* modulo_ = nullptr;
    using Funcion = const char* (*)();
    Funcion dataSend2_ = nullptr;
};

}  // namespace zelvanto
