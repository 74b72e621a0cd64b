/*
 * Fills the configuration page and opens the databases behind it, in a chain where each selection
 * feeds the next. The selected connection gives a path prefix, the prefix opens Microsip's
 * CONFIG.FDB to list the companies, and the chosen company opens LocalDB, from which the price
 * lists and key roles are read. Selections are indexes into the lists, with -1 for none, so
 * refilling a list also resets its index. At start-up CargaConexiones has to come before
 * CargaArchivo, which looks up the saved connection in that list, and CargaAjustes comes last
 * because it looks up the saved price list.
 */
#include "config/Configuracion.h"

#include "notify/Bitacora.h"
#include "notify/Mensajes.h"
#include "platform/Rutas.h"

#include <QFile>

#include <algorithm>

namespace zelvanto {

namespace {

// Gives the position of the first match, or -1, which the callers store directly as "no
// selection".
int buscaSinMayusculas(const QStringList& lista, const QString& texto)
{
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (QString::compare(lista[i], texto, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// Members are built in the order the class declares them: conexiones, then registro, then
// verificador, which takes both. Moving those declarations would hand over objects not yet built.
Configuracion::Configuracion(Mensajes& mensajes, Bitacora& bitacora, const CodigoAnsi& codigo, ClaveInstalacion clave,
                             QString passwordPorOmision)
    : conexiones(mensajes, codigo),
      verificador(conexiones, registro),
      mensajes_(mensajes),
      bitacora_(bitacora),
      clave_(std::move(clave)),
      passwordPorOmision_(std::move(passwordPorOmision))
{
}

// The pointer goes into vConexiones, so it stops being valid when CargaConexiones refills the
// vector.
const EntradaConexion* Configuracion::entradaSeleccionada() const
{
    if (vConexionesIndice < 0 || static_cast<size_t>(vConexionesIndice) >= vConexiones.size()) {
        return nullptr;
    }
    return &vConexiones[static_cast<size_t>(vConexionesIndice)];
}

const TConn* Configuracion::conexionSeleccionada() const
{
    const EntradaConexion* e = entradaSeleccionada();
    return e != nullptr && e->conn ? &*e->conn : nullptr;
}

void Configuracion::DoVerificaConexion()
{
    bConectaHabilitado = zelvanto::DoVerificaConexion(conexiones.credenciales.usuario, conexiones.credenciales.password,
                                                      vConexionesIndice);
}

void Configuracion::CargaConexiones(const QString& carpetaComun)
{
    vConexiones.clear();
    // Reset before reading: if the read throws, the page is left with an empty list and no
    // selection instead of an old index.
    vConexionesIndice = -1;
    vConexiones = LeeConexionesMicrosip(carpetaComun, conexiones.codigo());
    if (!vConexiones.empty()) {
        vConexionesIndice = 0;
    }
}

bool Configuracion::CargaEmpresas()
{
    vEmpresas.clear();
    vEmpresasIndice = -1;
    const TConn* conn = conexionSeleccionada();
    if (conn == nullptr) {
        mensajes_.Mensaje(QStringLiteral("Seleccione una conexión de Microsip con datos válidos."), kAvisoDelSistema,
                          Icono::Informacion);
        return false;
    }
    // The separator follows the style of the prefix, which must already end in one.
    // "srv:C:\Datos\" gives "srv:C:\Datos\System\CONFIG.FDB", and "/datos/" gives
    // "/datos/System/CONFIG.FDB".
    Diag = conn->DB.contains(u'\\') ? QStringLiteral("\\") : QStringLiteral("/");
    conexiones.fbConfig.baseDatos = conn->DB + QStringLiteral("System") + Diag + QStringLiteral("CONFIG.FDB");
    conexiones.fbMetadatos.baseDatos = conn->DB + QStringLiteral("System") + Diag + QStringLiteral("Metadatos.fdb");
    if (!conexiones.Conectar(conexiones.fbConfig, false, true)) {
        return false;
    }
    conexiones.TStart_Config();
    Consulta q(conexiones.fbConfig, conexiones.fbConfigTrans, QStringLiteral("qConfig"));
    q.ponSQL(QStringList{QStringLiteral("select nombre_corto"), QStringLiteral("from empresas")});
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        vEmpresas.append(q.texto(0));
    }
    q.cierra();
    // Sorted before anyone takes an index, since vEmpresasIndice counts positions in this order.
    std::stable_sort(vEmpresas.begin(), vEmpresas.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    vEmpresasHabilitada = true;
    conexiones.fbConfig.cierra();
    return true;
}

EmpresaConectada Configuracion::ponTextoEmpresa(const QString& texto)
{
    // A text that matches no company leaves -1, and the change is still processed, which closes
    // the company open until now.
    vEmpresasIndice = buscaSinMayusculas(vEmpresas, texto);
    return vEmpresasChange();
}

EmpresaConectada Configuracion::ConectaEmpresa()
{
    // The previous company is closed before its path is replaced.
    conexiones.LocalDB.cierra();
    const TConn* conn = conexionSeleccionada();
    const QString empresa = vEmpresasIndice >= 0 ? vEmpresas[vEmpresasIndice] : QString();
    conexiones.DBB = (conn != nullptr ? conn->DB : QString()) + empresa + QStringLiteral(".FDB");
    conexiones.LocalDB.baseDatos = conexiones.DBB;
    DoVerificaConexion();
    if (!conexiones.Conectar(conexiones.LocalDB, true, true)) {
        return {};
    }
    const EstadoEsquema esquema = verificador.VerificaVersion();
    // A schema that must be installed first leaves nothing to update, so the button goes off.
    if (esquema == EstadoEsquema::Instalar) {
        bUpdateHabilitado = false;
    }
    // The lists are Microsip's own tables: they load whatever the check said.
    CargaListas();
    // "abierta" is true whatever the schema state, so the caller has to look at both values.
    return {true, esquema};
}

void Configuracion::CargaListas()
{
    // Roles are emptied even when the database is closed, so those of an earlier company do not
    // linger.
    mRoles.clear();
    if (!conexiones.LocalDB.abierta()) {
        return;
    }
    conexiones.IniciaTransacciones();
    Consulta q(conexiones.LocalDB, conexiones.TranView, QStringLiteral("CargaListas"));
    q.ponSQL(QStringList{QStringLiteral("select precio_empresa_id,nombre"),
                         QStringLiteral("from precios_empresa order by nombre")});
    ClaveCaja.clear();
    vLista.clear();
    vListaIndice = -1;
    // Both lists grow together: the id at position i of ClaveCaja belongs to the name at position
    // i of vLista. Sorting or filtering one alone would select the wrong price list.
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        ClaveCaja.append(q.texto(0));
        vLista.append(q.texto(1));
    }
    q.cierra();
    q.ponSQL(
        QStringList{QStringLiteral("SELECT rol_clave_art_id, nombre"), QStringLiteral("FROM roles_claves_articulos")});
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        mRoles.push_back({q.entero(0), q.texto(1)});
    }
    q.cierra();
    std::stable_sort(mRoles.begin(), mRoles.end(),
                     [](const RolClave& a, const RolClave& b) { return QString::compare(a.Nombre, b.Nombre) < 0; });
}

QString Configuracion::listaSeleccionada() const
{
    return vListaIndice >= 0 && vListaIndice < ClaveCaja.size() ? ClaveCaja[vListaIndice] : QString();
}

const RolClave* Configuracion::rolSeleccionado() const
{
    const auto it = std::find_if(mRoles.cbegin(), mRoles.cend(), [this](const RolClave& r) {
        // vRol holds the id as text and is compared as text, so "7" finds role 7 but "07" finds
        // none.
        return !vRol.isEmpty() && QString::number(r.ID) == vRol;
    });
    return it != mRoles.cend() ? &*it : nullptr;
}

void Configuracion::CargaBasculas()
{
    if (conexiones.LocalDB.abierta()) {
        mBasculas = LeeBasculas(conexiones);
    }
}

void Configuracion::bConectaClick()
{
    vListaIndice = -1;
    // A list that could not be read has said why and stays empty.
    (void)CargaEmpresas();
}

EmpresaConectada Configuracion::vEmpresasChange()
{
    // Emptied before connecting, because ConectaEmpresa fills them again on success; clearing
    // afterwards would lose the new lists, and a failed connection leaves them empty.
    vLista.clear();
    ClaveCaja.clear();
    vListaIndice = -1;
    const EmpresaConectada r = ConectaEmpresa();
    vListaHabilitada = r.abierta;
    return r;
}

CargaInicial Configuracion::CargaArchivo()
{
    CargaInicial r;
    // Closed before the settings are read, so a missing file also ends with no company open.
    conexiones.LocalDB.cierra();
    const std::optional<AjustesServidor> a =
        LeeAjustesServidor(kArchivoAjustes, conexiones.codigo(), clave_, passwordPorOmision_);
    if (!a) {
        bitacora_.Log(QStringLiteral("\r\nCrear archivo log."));
        return r;
    }
    r.archivo = true;
    // Starts as true: settings whose connection is empty or not listed count as loaded, with
    // r.empresa unset. Once the connection is found, only an opened company makes it true again.
    r.resultado = true;
    conexiones.credenciales.usuario = a->usuario;
    conexiones.credenciales.password = a->password;
    const auto it = std::find_if(vConexiones.begin(), vConexiones.end(), [&](const EntradaConexion& e) {
        return QString::compare(e.nombre, a->conexion, Qt::CaseInsensitive) == 0;
    });
    if (!a->conexion.isEmpty() && it != vConexiones.end()) {
        vConexionesIndice = static_cast<int>(it - vConexiones.begin());
        DoVerificaConexion();
        // CargaEmpresas resets vEmpresasIndice, so the saved company is looked up here and
        // selected afterwards.
        const int indice = CargaEmpresas() ? buscaSinMayusculas(vEmpresas, a->empresa) : -1;
        r.resultado = false;
        if (!a->empresa.isEmpty() && indice >= 0) {
            vEmpresasIndice = indice;
            r.empresa = ConectaEmpresa();
            r.resultado = r.empresa->abierta;
        }
        vListaHabilitada = r.resultado;
    }
    return r;
}

void Configuracion::CargaAjustes()
{
    const AjustesGuardados a = LeeAjustesGuardados(registro);
    L = a.listaPrecio;
    bUpdateHabilitado = false;
    if (!L.isEmpty()) {
        // Works on the ids that CargaListas loaded; a saved id no longer among them gives -1. With
        // no saved id the current selection is kept.
        vListaIndice = static_cast<int>(ClaveCaja.indexOf(L));
    }
    vRol = a.rolClave;
    chkVentana = a.mostrarVentana;
    Clasificadores = chkclass = a.usarClasificadores;
    EdtFechaCad = a.fechaCadGlobal;
    Aplicar = chkModificar = a.aplicar;
    CargaCorreo(a.correo);
}

bool Configuracion::CargaConfiguracion()
{
    const CargaInicial r = CargaArchivo();
    if (!r.archivo) {
        return false;
    }
    // Runs even when the saved company did not open; only a missing settings file skips it.
    CargaAjustes();
    return r.resultado;
}

void Configuracion::CargaCorreo(const AjustesCorreo& a)
{
    vCorreoRem = a.remitente;
    // One that does not open here stays empty: the e-mail step reports it when it needs it, and the
    // prices still reach the scales.
    try {
        edPass = clave_.recupera(a.passwordGuardada);
    } catch (const std::exception&) {
        edPass.clear();
    }
    vHost = a.host;
    vPuerto = a.puerto;
    vDestino = a.destinos;
}

}  // namespace zelvanto
