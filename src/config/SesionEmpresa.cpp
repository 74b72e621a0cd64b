/*
 * Lists the companies of a connection, opens one of them and reads what the page offers from it.
 * Empresas opens the catalogue and closes it again once read, while ConectaEmpresa leaves LocalDB
 * open for LeeListas and LeeBasculas.
 */
#include "config/SesionEmpresa.h"

#include <algorithm>

namespace zelvanto {

SesionEmpresa::SesionEmpresa(Mensajes& mensajes, const CodigoAnsi& codigo) : conexiones(mensajes, codigo) {}

SesionEmpresa::~SesionEmpresa() = default;

std::optional<QStringList> SesionEmpresa::Empresas(const TConn& conexion)
{
    // A backslash in the folder selects the backslash for the rest of the path. The folder must
    // already end in its separator, since "System" is appended directly.
    const QString diag = conexion.DB.contains(u'\\') ? QStringLiteral("\\") : QStringLiteral("/");
    conexiones.fbConfig.baseDatos = conexion.DB + QStringLiteral("System") + diag + QStringLiteral("CONFIG.FDB");
    conexiones.fbMetadatos.baseDatos = conexion.DB + QStringLiteral("System") + diag + QStringLiteral("Metadatos.fdb");
    if (!conexiones.Conectar(conexiones.fbConfig, false, true)) {
        return std::nullopt;
    }
    QStringList empresas;
    {
        // The enclosing block ends the query's life before fbConfig is closed below.
        conexiones.TStart_Config();
        Consulta q(conexiones.fbConfig, conexiones.fbConfigTrans, QStringLiteral("qConfig"));
        q.ponSQL(QStringList{QStringLiteral("select nombre_corto"), QStringLiteral("from empresas")});
        for (q.ejecuta(); !q.eof(); q.siguiente()) {
            empresas.append(q.texto(0));
        }
    }
    conexiones.fbConfig.cierra();
    std::stable_sort(empresas.begin(), empresas.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return empresas;
}

EmpresaConectada SesionEmpresa::ConectaEmpresa(const QString& ruta)
{
    // The previous company is closed before the path changes, so a failed opening does not fall
    // back to it.
    conexiones.LocalDB.cierra();
    conexiones.DBB = ruta;
    conexiones.LocalDB.baseDatos = ruta;
    if (!conexiones.Conectar(conexiones.LocalDB, true, true)) {
        return {};
    }
    return {true, verificador.VerificaVersion()};
}

ListasEmpresa SesionEmpresa::LeeListas()
{
    ListasEmpresa l;
    if (!abierta()) {
        return l;
    }
    conexiones.IniciaTransacciones();
    Consulta q(conexiones.LocalDB, conexiones.TranView, QStringLiteral("CargaListas"));
    q.ponSQL(QStringList{QStringLiteral("select precio_empresa_id,nombre"),
                         QStringLiteral("from precios_empresa order by nombre")});
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        // Id and name are added in the same pass because the page finds the id by the position of
        // the chosen name.
        l.idsPrecio.append(q.texto(0));
        l.precios.append(q.texto(1));
    }
    // Closed so that the same query object can take the next select.
    q.cierra();
    q.ponSQL(
        QStringList{QStringLiteral("SELECT rol_clave_art_id, nombre"), QStringLiteral("FROM roles_claves_articulos")});
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        l.roles.push_back({q.entero(0), q.texto(1)});
    }
    q.cierra();
    // This comparison is case-sensitive, unlike that of the companies: "Z" comes before "a".
    std::stable_sort(l.roles.begin(), l.roles.end(),
                     [](const RolClave& a, const RolClave& b) { return QString::compare(a.Nombre, b.Nombre) < 0; });
    return l;
}

std::vector<FilaBascula> SesionEmpresa::LeeBasculas()
{
    // The qualifier is needed: a plain LeeBasculas would find this method, which takes no
    // argument, instead of the free function.
    return zelvanto::LeeBasculas(conexiones);
}

}  // namespace zelvanto
