#include "config/Configuracion.h"

#include "config/AjustesCorreo.h"

#include "notify/Bitacora.h"
#include "notify/Mensajes.h"
#include "platform/ArchivoIni.h"

#include <QFile>

#include <algorithm>

namespace zelvanto {

namespace {

const QString kArchivo = QStringLiteral("Zelvanto.ini");
const QString kSeccion = QStringLiteral("servidor");
const QString kZelvanto = QStringLiteral("Zelvanto");
const QString kConfig = QStringLiteral("Config");
const QString kSi = QStringLiteral("S");

int buscaSinMayusculas(const QStringList& lista, const QString& texto)
{
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (QString::compare(lista[i], texto, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Restores the normal cursor however the step ends.
class CursorEspera {
public:
    explicit CursorEspera(VentanaConfiguracion& v) : v_(v) { v_.cursorEspera(true); }
    ~CursorEspera() { v_.cursorEspera(false); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    VentanaConfiguracion& v_;
};

}  // namespace

Configuracion::Configuracion(Mensajes& mensajes, Bitacora& bitacora, VentanaConfiguracion& ventana,
                             ClaveInstalacion clave, QString passwordPorOmision)
    : conexiones(mensajes),
      verificador(conexiones, registro, ventana),
      mensajes_(mensajes),
      bitacora_(bitacora),
      ventana_(ventana),
      clave_(std::move(clave)),
      passwordPorOmision_(std::move(passwordPorOmision))
{
}

const TConn* Configuracion::conexionSeleccionada() const
{
    if (vConexionesIndice < 0 || static_cast<size_t>(vConexionesIndice) >= vConexiones.size()) {
        return nullptr;
    }
    const auto& e = vConexiones[static_cast<size_t>(vConexionesIndice)];
    return e.conn ? &*e.conn : nullptr;
}

void Configuracion::DoVerificaConexion()
{
    bConectaHabilitado = zelvanto::DoVerificaConexion(conexiones.credenciales.usuario, conexiones.credenciales.password,
                                                      vConexionesIndice);
}

void Configuracion::CargaConexiones(const QString& carpetaComun)
{
    vConexiones.clear();
    vConexionesIndice = -1;
    vConexiones = LeeConexionesMicrosip(carpetaComun);
    if (!vConexiones.empty()) {
        vConexionesIndice = 0;
    }
}

void Configuracion::CargaEmpresas()
{
    const CursorEspera cursor(ventana_);
    vEmpresas.clear();
    vEmpresasIndice = -1;
    const TConn* conn = conexionSeleccionada();
    if (conn == nullptr) {
        mensajes_.Mensaje(QStringLiteral("Seleccione una conexión de Microsip con datos válidos."), kAvisoDelSistema,
                          Icono::Informacion);
        return;
    }
    Diag = conn->DB.contains(u'\\') ? QStringLiteral("\\") : QStringLiteral("/");
    conexiones.fbConfig.baseDatos = conn->DB + QStringLiteral("System") + Diag + QStringLiteral("CONFIG.FDB");
    conexiones.fbMetadatos.baseDatos = conn->DB + QStringLiteral("System") + Diag + QStringLiteral("Metadatos.fdb");
    if (!conexiones.Conectar(conexiones.fbConfig, false, true)) {
        return;
    }
    conexiones.TStart_Config();
    Consulta& q = conexiones.qConfig;
    q.ponSQL(QStringList{QStringLiteral("select nombre_corto"), QStringLiteral("from empresas")});
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        vEmpresas.append(q.texto(0));
    }
    q.cierra();
    std::stable_sort(vEmpresas.begin(), vEmpresas.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    vEmpresasHabilitada = true;
    conexiones.fbConfig.cierra();
}

void Configuracion::ponTextoEmpresa(const QString& texto)
{
    vEmpresasIndice = buscaSinMayusculas(vEmpresas, texto);
    vEmpresasChange();
}

bool Configuracion::ConectaEmpresa()
{
    esquemaListo = false;
    conexiones.LocalDB.cierra();
    const TConn* conn = conexionSeleccionada();
    const QString empresa = vEmpresasIndice >= 0 ? vEmpresas[vEmpresasIndice] : QString();
    conexiones.DBB = (conn != nullptr ? conn->DB : QString()) + empresa + QStringLiteral(".FDB");
    conexiones.LocalDB.baseDatos = conexiones.DBB;
    DoVerificaConexion();
    if (!conexiones.Conectar(conexiones.LocalDB, true, true)) {
        return false;
    }
    // An unsupported Microsip has already asked the program to end: no installer then.
    esquemaListo = verificador.VerificaVersion();
    if (!esquemaListo && !verificador.finSolicitado()) {
        ventana_.abreInstalador();
        bUpdateHabilitado = false;
    }
    CargaListas();
    return true;
}

void Configuracion::CargaListas()
{
    mRoles.clear();
    if (!conexiones.LocalDB.abierta()) {
        return;
    }
    conexiones.IniciaTransacciones();
    Consulta& q = conexiones.Query;
    q.cierra();
    q.ponSQL(QStringList{QStringLiteral("select precio_empresa_id,nombre"),
                         QStringLiteral("from precios_empresa order by nombre")});
    ClaveCaja.clear();
    vLista.clear();
    vListaIndice = -1;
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

void Configuracion::bConectaClick()
{
    vListaIndice = -1;
    CargaEmpresas();
}

void Configuracion::vEmpresasChange()
{
    vLista.clear();
    ClaveCaja.clear();
    vListaIndice = -1;
    vListaHabilitada = ConectaEmpresa();
    ventana_.activaEventos();
}

bool Configuracion::CargaConfiguracion()
{
    bool resultado = true;
    conexiones.LocalDB.cierra();
    if (!QFile::exists(kArchivo)) {
        bitacora_.Log(QStringLiteral("\r\nCrear archivo log."));
        return false;
    }
    const ArchivoIni ini(kArchivo);
    conexiones.credenciales.usuario = ini.lee(kSeccion, QStringLiteral("usuario"), QStringLiteral("DVQ_SYNC_USER"));
    conexiones.credenciales.password = clave_.recuperaDeBase64(ini.lee(kSeccion, QStringLiteral("passdb")));
    if (conexiones.credenciales.password.isEmpty()) {
        conexiones.credenciales.password =
            clave_.recuperaDeBase64(ini.lee(kSeccion, QStringLiteral("password"), passwordPorOmision_));
    }
    const QString conexion = ini.lee(kSeccion, QStringLiteral("conexion"));
    const auto it = std::find_if(vConexiones.begin(), vConexiones.end(), [&](const EntradaConexion& e) {
        return QString::compare(e.nombre, conexion, Qt::CaseInsensitive) == 0;
    });
    if (!conexion.isEmpty() && it != vConexiones.end()) {
        vConexionesIndice = static_cast<int>(it - vConexiones.begin());
        DoVerificaConexion();
        CargaEmpresas();
        const QString empresa = ini.lee(kSeccion, QStringLiteral("db_empresa"));
        const int indice = buscaSinMayusculas(vEmpresas, empresa);
        resultado = false;
        if (!empresa.isEmpty() && indice >= 0) {
            vEmpresasIndice = indice;
            resultado = ConectaEmpresa();
        }
        vListaHabilitada = resultado;
    }
    L = registro.CargaValorDvqRegistro(QStringLiteral("Lista Precio"), kConfig, kZelvanto);
    bUpdateHabilitado = false;
    if (!L.isEmpty()) {
        vListaIndice = static_cast<int>(ClaveCaja.indexOf(L));
    }
    vRol = registro.CargaValorDvqRegistro(QStringLiteral("Rol_clave"), kConfig, kZelvanto);
    QString v;
    registro.LeeRegistro({}, kZelvanto, {}, QStringLiteral("MostrarVentanaEnvios"), v, true);
    chkVentana = v == kSi;
    registro.LeeRegistro({}, kZelvanto, {}, QStringLiteral("UsarClasificadores"), v, true);
    Clasificadores = chkclass = v == kSi;
    registro.LeeRegistro({}, kZelvanto, {}, QStringLiteral("FechaCadGlobal"), v, true);
    EdtFechaCad = v;
    registro.LeeRegistro({}, kZelvanto, {}, QStringLiteral("Aplicar"), v, true);
    Aplicar = chkModificar = v == kSi;
    CargaCorreo();
    return resultado;
}

void Configuracion::CargaCorreo()
{
    const AjustesCorreo a = LeeAjustesCorreo(registro);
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
