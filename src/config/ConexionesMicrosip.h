#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zelvanto {

// One Microsip connection: server name and the Firebird path prefix of its data folder.
struct TConn {
    QString Server;
    QString DB;
};

struct EntradaConexion {
    QString nombre;
    std::optional<TConn> conn;  // none when its definition could not be read
};

// The common application-data folder: the first of XDG_CONFIG_DIRS, or /etc/xdg.
QString CarpetaDatosComunes();

// The workstation's Microsip connections, sorted by name: from "Microsip/ProgramData.xml" in the
// common folder, or, only when that yields none, from the registry stand-in
// "Microsip/Conexiones.ini" beside it. A ProgramData.xml that is not XML throws.
std::vector<EntradaConexion> LeeConexionesMicrosip(const QString& carpetaComun);

}  // namespace zelvanto
