#pragma once

#include "config/ConexionesMicrosip.h"
#include "config/ListaBasculas.h"
#include "maintenance/VerificaVersion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelvanto {

class CodigoAnsi;
class Mensajes;

struct RolClave {
    qint64 ID = 0;
    QString Nombre;
};

// What the open company offers the page: its price lists (names, and ids at the same positions)
// and its key roles, in order of name.
struct ListasEmpresa {
    QStringList precios;
    QStringList idsPrecio;
    std::vector<RolClave> roles;
};

// What opening a company left for its caller: the installer when the schema is not ready, the end
// of the program when Microsip is not supported, the listener when it opened.
struct EmpresaConectada {
    bool abierta = false;
    EstadoEsquema esquema = EstadoEsquema::Instalar;  // meaningful when it opened
};

// The company session, for the whole run: the connections with their login, the settings tree
// and the version check. Its readers return values; what the page shows of them is the page's.
class SesionEmpresa {
public:
    // Database text in `codigo`, which outlives it.
    SesionEmpresa(Mensajes& mensajes, const CodigoAnsi& codigo);
    ~SesionEmpresa();
    SesionEmpresa(const SesionEmpresa&) = delete;
    SesionEmpresa& operator=(const SesionEmpresa&) = delete;

    Conexiones conexiones;
    RegistroDvq registro{conexiones};
    VerificadorVersion verificador{conexiones, registro};

    bool abierta() const { return conexiones.LocalDB.abierta(); }
    // The companies of a Microsip connection, sorted by short name; the catalogue and metadata
    // connections point into its folder from then on. None when the catalogue did not open
    // (Conectar has said why).
    std::optional<QStringList> Empresas(const TConn& conexion);
    // Closes the company open and opens the database at `ruta` with the session's login, then
    // checks its versions (saying why when they are not ready).
    EmpresaConectada ConectaEmpresa(const QString& ruta);
    // The price lists and key roles of the open company; empty lists when none is open.
    ListasEmpresa LeeListas();
    // The rows of the company's scale table; throws when it cannot be read.
    std::vector<FilaBascula> LeeBasculas();
};

}  // namespace zelvanto
