#pragma once

// The ports of the headless modes: boxes go to stderr as "[caption] text", on-screen log lines to
// stdout as they are added.

#include "app/Orquestador.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"

namespace zelvanto {

class MensajesConsola : public Mensajes {
public:
    int Mensaje(const QString& texto, const QString& titulo, Icono icono) override;
};

class LogPantallaConsola : public LogPantalla {
public:
    void agrega(const QString& linea) override;
    void limpia() override {}
};

class VentanaConsola : public VentanaPrincipal {
public:
    explicit VentanaConsola(Mensajes& mensajes) : mensajes_(mensajes) {}
    void abreInstalador() override;
    void cursorEspera(bool) override {}
    void minimiza() override {}

private:
    Mensajes& mensajes_;
};

}  // namespace zelvanto
