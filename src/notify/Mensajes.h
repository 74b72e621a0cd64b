#pragma once

#include "platform/Errores.h"

#include <QString>

#include <exception>

namespace zelvanto {

enum class Icono { Informacion, Advertencia, Error };

inline const QString kAvisoDelSistema = QStringLiteral("Aviso del sistema");
inline const QString kErrorDeDatos = QStringLiteral("Error de datos");
inline const QString kError = QStringLiteral("Error");

// The only way anything is shown in a message box. The desktop shows a system-modal box with an
// OK button; headless modes print; tests record.
class Mensajes {
public:
    static constexpr int kAceptar = 1;

    virtual ~Mensajes() = default;
    // Returns the button pressed.
    virtual int Mensaje(const QString& texto, const QString& titulo, Icono icono) = 0;
    // A failure said without waiting for anyone: what follows goes on while it shows. One notice per
    // `clase` at a time, a new one replacing the one still shown. Where nothing waits for a person
    // anyway (headless, tests), a message as any other.
    virtual void Avisa(const QString& texto, const QString& titulo, Icono icono, const QString& clase)
    {
        (void)clase;
        Mensaje(texto, titulo, icono);
    }
};

// An error that ended a whole step: "Error: ", a CR and the error's text, in an error box.
inline void MuestraError(Mensajes& mensajes, const std::exception& e)
{
    mensajes.Mensaje(QStringLiteral("Error: \r") + TextoDeError(e), kError, Icono::Error);
}

}  // namespace zelvanto
