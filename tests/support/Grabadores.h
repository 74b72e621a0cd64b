#pragma once

// Recorders for the ports: what would have been shown in a box or on the on-screen log.

#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"

#include <QString>
#include <QStringList>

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
        return kAceptar;
    }
    std::vector<MensajeMostrado> mostrados;
};

class LogPantallaGrabado : public LogPantalla {
public:
    void agrega(const QString& linea) override { lineas.append(linea); }
    void limpia() override { lineas.clear(); }
    QStringList lineas;
};

}  // namespace zelvanto::prueba
