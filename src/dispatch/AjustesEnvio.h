#pragma once

#include "estado/RegistroEnvios.h"
#include "estado/ValoresEstado.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zelvanto {

// What one dispatch cycle needs of the settings, taken when it starts: a change made on the page
// while it runs waits for the next cycle.
struct AjustesEnvio {
    QString listaGuardada;      // the stored price list; empty: no cycle
    QString listaSeleccionada;  // the list whose prices go (the stored one); empty: none
    QString rol;                // the stored key role's id
    QString nombreRol;          // its name, for the messages
    bool clasificadores = false;
    bool aplicar = false;
    QString fechaCadGlobal;
    QString empresa;  // the company database: a record of what the scales hold is for one company
    // Send only the lines that differ from what every scale last confirmed...
    bool soloCambios = false;
    // ...unless everything must go: a start, a catch-up, a save, a person's request, the daily hour.
    bool completo = false;
    // What asked for the cycle, for its history.
    OrigenCiclo origen = OrigenCiclo::Boton;
    // This process makes whole by itself the scales that lack something: a scale whose last send
    // failed is left to it, off the path of the change...
    bool puestaAlDia = false;
    // ...and so is one it is sending to now ("address:port").
    QStringList enPuestaAlDia;
    // The daily whole send's last hour: a scale whose last whole send is older owes one. Invalid: none.
    QDateTime diario;
    // A scale failing since before this may have been replaced: it gets everything. Invalid: none.
    QDateTime ausenteDesde;
    // With changes only, a scale that needs nothing is still asked what it holds (at a start, and when
    // the listener comes back: it may have been replaced meanwhile).
    bool sondea = false;

    ReglaCompleto regla() const { return {aplicar, diario, ausenteDesde}; }
    // What the record of a cycle with these settings is of: the settings that shape its lines.
    IdentidadRegistro identidad() const
    {
        return {empresa, listaGuardada,
                QStringLiteral("rol=%1;clasificadores=%2;caducidad=%3;aplicar=%4")
                    .arg(rol, clasificadores ? QStringLiteral("S") : QStringLiteral("N"), fechaCadGlobal,
                         aplicar ? QStringLiteral("S") : QStringLiteral("N"))};
    }
};

}  // namespace zelvanto
