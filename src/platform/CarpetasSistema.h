#pragma once

#include "platform/CodigoAnsi.h"

#include <QString>

#include <vector>

namespace zelvanto {

// Where this system keeps what the program reads of it.

// The Dravonquil root when DRAVONQUIL_ROOT names none: "/opt/Dravonquil", "C:\Dravonquil".
QString RaizDravonquilPorOmision();

// The folder shared by every user, where Microsip keeps its connections: the common
// application-data folder on Windows, the first of XDG_CONFIG_DIRS (else /etc/xdg) on Linux.
QString CarpetaComun();

// A server's installations for `--estado --todas` when no setting names them: their settings
// files (one NAME.conf each), the file of the one installation, and the working folder an
// installation has by default.
QString CarpetaInstanciasPorOmision();
QString AjustesUnicaPorOmision();
QString CarpetaDeInstanciaPorOmision(const QString& nombre);

// One connection of Microsip's registry key "SOFTWARE\Microsip\Conexiones": its subkey's name and
// its two values; `abierta` false when the subkey could not be read.
struct ConexionDelRegistro {
    QString nombre;
    bool abierta = true;
    QString servidor;
    QString directorio;
};

// The key read-only from the local machine's 32-bit view on Windows; on Linux the file
// "Microsip/Conexiones.ini" of the common folder stands in for it (a section per subkey). Empty
// when the key does not exist.
std::vector<ConexionDelRegistro> LeeConexionesDelRegistro(const QString& carpetaComun, const CodigoAnsi& codigo);

}  // namespace zelvanto
