#pragma once

// This machine's settings as the tests fix them: the Windows-1252 code page, the C locale's formats,
// and the folders a test names.

#include "platform/AjustesEquipo.h"

#include <QString>

namespace zelvanto::prueba {

// The code page of the fixtures, for the tests that make connections and files themselves.
inline const CodigoAnsi& CodigoDePrueba()
{
    static const CodigoAnsi codigo(QStringLiteral("WINDOWS-1252"));
    return codigo;
}

inline AjustesEquipo EquipoDePrueba(const QString& raiz, const QString& comun = {}, const QString& clave = {},
                                    const QString& caCorreo = {})
{
    return {RutasDravonquil(raiz),
            CodigoAnsi(QStringLiteral("WINDOWS-1252")),
            FormatosRegionales(),
            ClaveInstalacion(clave.isEmpty() ? raiz + QStringLiteral("/Zelvanto/Zelvanto.key") : clave),
            comun.isEmpty() ? QStringLiteral("/etc/xdg") : comun,
            caCorreo,
            QString()};
}

}  // namespace zelvanto::prueba
