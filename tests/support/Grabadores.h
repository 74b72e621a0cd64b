/*
 * Test doubles that stand where the program expects its windows and logs. Each override stores its
 * argument or counts the call in a public field, which the test reads once the code under test has
 * run. Nothing is drawn and no person is waited for. The fields are plain and unlocked, so calls
 * and reads belong on one thread.
 */
#pragma once

// Recorders for the ports: what would have been shown in a box or on the on-screen log.

#include "app/Orquestador.h"
#include "maintenance/CreaUsuario.h"
#include "maintenance/InstaladorEsquema.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zelvanto::prueba {

struct MensajeMostrado {
    QString texto;
    QString titulo;
    Icono icono;
};

class MensajesGrabados : public Mensajes {
public:
    int Mensaje(const QString& texto, const QString& titulo, Icono icono) override
    {
        mostrados.push_back({texto, titulo, icono});
        // Answers at once as if OK were pressed, so code that asks something goes on along its
        // accept path.
        return kAceptar;
    }
    std::vector<MensajeMostrado> mostrados;
};

class LogPantallaGrabado : public LogPantalla {
public:
    void agrega(const QString& linea) override { lineas.append(linea); }
    // Drops the earlier lines too, so a test sees just what was added since the last clear.
    void limpia() override { lineas.clear(); }
    QStringList lineas;
};

class VentanaPrincipalGrabada : public VentanaPrincipal {
public:
    void abreInstalador() override
    {
        // Counted before the hook runs, so the hook already sees this opening. The hook may be
        // empty, and calling an empty std::function throws.
        ++instaladores;
        if (alAbrirInstalador) {
            alAbrirInstalador();
        }
    }
    // What the user does in the installer window, if anything.
    std::function<void()> alAbrirInstalador;
    void cursorEspera(bool espera) override { esperando = espera; }
    void minimiza() override { ++minimizaciones; }
    int instaladores = 0;
    int minimizaciones = 0;
    bool esperando = false;
};

class VentanaInstaladorGrabada : public VentanaInstalador {
public:
    QString password() const override { return pass; }
    void enfocaPassword() override { ++enfoques; }
    void agregaLinea(const QString& linea) override { lineas.append(linea); }
    void habilitaInicio(bool habilitado) override { inicioHabilitado = habilitado; }
    void cursorEspera(bool espera) override { esperando = espera; }
    // The log without the time of day in front of each line.
    QStringList sinHora() const
    {
        QStringList r;
        for (const QString& l : lineas) {
            // Cuts at the first colon followed by a space: "10:15:30: Error: x" gives "Error: x".
            // A line without that pair stays whole.
            const qsizetype i = l.indexOf(QStringLiteral(": "));
            r.append(i < 0 ? l : l.mid(i + 2));
        }
        return r;
    }
    QString pass;
    QStringList lineas;
    int enfoques = 0;
    bool inicioHabilitado = true;
    bool esperando = false;
};

class LogUsuarioGrabado : public LogUsuario {
public:
    void limpia() override { lineas.clear(); }
    void agrega(const QString& linea) override { lineas.append(linea); }
    QStringList lineas;
};

}  // namespace zelvanto::prueba
