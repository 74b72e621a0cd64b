#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zelvanto {

class CodigoAnsi;

// One Microsip connection: server name and the Firebird path prefix of its data folder.
struct TConn {
    QString Server;
    QString DB;
};

struct EntradaConexion {
    QString nombre;
    std::optional<TConn> conn;  // none when its definition could not be read
};

// The workstation's Microsip connections, sorted by name: from "Microsip/ProgramData.xml" in the
// common folder, or, only when that yields none, from the registry stand-in
// "Microsip/Conexiones.ini" beside it, read in `codigo`. A ProgramData.xml that is not XML throws.
std::vector<EntradaConexion> LeeConexionesMicrosip(const QString& carpetaComun, const CodigoAnsi& codigo);

}  // namespace zelvanto
