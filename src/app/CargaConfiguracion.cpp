// The start-up load and the page's changes of connection and company: the orchestrator puts what
// the session and the settings files return into the page.

#include "app/Orquestador.h"

#include "notify/Bitacora.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Errores.h"
#include "platform/Rutas.h"

#include <QDir>

#include <algorithm>

namespace zelvanto {

namespace {

// Gives the index of the first entry equal to the text, ignoring case, or -1, the value that also
// stands for no selection in the page. With "Norte" and "SUR" in the list, "sur" gives 1.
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

// Fills the page in order: connections, settings file, company, saved values. The result stays
// SinConfigurar unless a company opened and atiendeEmpresa judged its schema; motivoSinEmpresa_ is
// emptied first, so a reason from an earlier load cannot outlive it.
Arranque Orquestador::cargaConfiguracion(ArbolSinEmpresa arbol)
{
    PaginaConfiguracion& p = pagina_;
    motivoSinEmpresa_.clear();
    p.listas.conexiones = LeeConexionesMicrosip(equipo_.carpetaComun, equipo_.codigo);
    // Only a starting choice: cargaArchivo moves it to the connection the settings file names, if
    // that one is listed.
    p.editados.conexion = p.listas.conexiones.empty() ? -1 : 0;
    const CargaInicial carga = cargaArchivo();
    if (!carga.archivo) {
        return Arranque::SinConfigurar;
    }
    Arranque r = Arranque::SinConfigurar;
    // Set only when a connection to the company was tried; it may still say that the company did
    // not open, which atiendeEmpresa turns into SinConfigurar.
    if (carga.empresa) {
        r = atiendeEmpresa(*carga.empresa);
    }
    // Omite skips the saved values only while the company is closed; with an open session they are
    // read under either choice.
    if (arbol == ArbolSinEmpresa::Omite && !sesion_.abierta()) {
        return r;
    }
    // The tree is read whatever the check said, as the current step finishes before any end.
    p.ponGuardados(LeeAjustesGuardados(sesion_.registro), equipo_.clave);
    p.listas.actualizarHabilitado = false;
    // Has to come last: the check needs the price list ids that conectaEmpresa loaded and the
    // saved list that ponGuardados has just placed, and it can throw.
    if (!equipo_.listaPrecio.isEmpty() && sesion_.abierta()) {
        compruebaListaPropia();
    }
    return r;
}

void Orquestador::compruebaListaPropia()
{
    const QString& propia = equipo_.listaPrecio;
    if (!pagina_.listas.idsPrecio.contains(propia)) {
        throw Error(
            QStringLiteral("La lista de precios %1 de ZELVANTO_LISTA_PRECIO no está entre las listas de precios de la "
                           "empresa.")
                .arg(propia));
    }
    // Said at the start, and again when the company's own list changed.
    const QString& deLaEmpresa = pagina_.guardados.listaPrecio;
    // Holds the company list last logged: after "42" was logged, a reload that finds "42" again
    // adds no line, while one that finds "43" does.
    if (listaDeLaEmpresaDicha_ == deLaEmpresa) {
        return;
    }
    listaDeLaEmpresaDicha_ = deLaEmpresa;
    const QString envia =
        QStringLiteral("Esta instalación envía la lista de precios %1 (ZELVANTO_LISTA_PRECIO)").arg(propia);
    // The database announces a price change only while the company keeps a list of its own.
    if (deLaEmpresa.isEmpty()) {
        log_.agrega(envia + QStringLiteral(". La empresa no guarda una lista de precios en su configuración: la base "
                                           "no avisa de los cambios de precio hasta que se guarde una."));
    } else if (deLaEmpresa == propia) {
        log_.agrega(envia + QStringLiteral(", la misma que guarda la empresa."));
    } else {
        // The arg call binds to this literal alone, before the +, so text already placed in envia
        // is not searched for markers.
        log_.agrega(envia + QStringLiteral(", no la que guarda la empresa (%1).").arg(deLaEmpresa));
    }
}

// Goes step by step through file, connection, companies and company. A step that fails sets
// motivoSinEmpresa_ and returns what was reached so far: archivo false means no settings were
// read, and an unset empresa means no company was tried.
Orquestador::CargaInicial Orquestador::cargaArchivo()
{
    CargaInicial r;
    PaginaConfiguracion& p = pagina_;
    // Closed before anything can fail, so an early return does not leave the previous company open
    // behind a page that says otherwise.
    sesion_.conexiones.LocalDB.cierra();
    const std::optional<AjustesServidor> a =
        LeeAjustesServidor(kArchivoAjustes, equipo_.codigo, equipo_.clave, passwordPorOmision_);
    if (!a) {
        bitacora_.Log(QStringLiteral("\r\nCrear archivo log."));
        motivoSinEmpresa_ =
            QStringLiteral("no hay %1 en la carpeta de trabajo %2").arg(kArchivoAjustes, QDir::currentPath());
        return r;
    }
    r.archivo = true;
    // Must be in place before habilitaConectar and the reading of the companies below.
    sesion_.conexiones.credenciales = {a->usuario, a->password};
    const auto it = std::find_if(p.listas.conexiones.begin(), p.listas.conexiones.end(), [&](const EntradaConexion& e) {
        return QString::compare(e.nombre, a->conexion, Qt::CaseInsensitive) == 0;
    });
    // Tested before the search result, so that a missing name gets its own reason and not one
    // about a connection called "".
    if (a->conexion.isEmpty()) {
        motivoSinEmpresa_ = kArchivoAjustes + QStringLiteral(" no nombra una conexión de Microsip");
        return r;
    }
    if (it == p.listas.conexiones.end()) {
        motivoSinEmpresa_ = QStringLiteral("la conexión \"%1\" de %2 no está entre las conexiones de Microsip de %3")
                                .arg(a->conexion, kArchivoAjustes, equipo_.carpetaComun);
        return r;
    }
    // The distance from the start is the index: the third entry gives 2. cargaEmpresas works on
    // the selected connection, so this has to be set before it is called.
    p.editados.conexion = static_cast<int>(it - p.listas.conexiones.begin());
    p.habilitaConectar(sesion_.conexiones.credenciales);
    // Stays off through the two returns below, and comes on only if the company opens.
    p.listas.listaHabilitada = false;
    if (!cargaEmpresas()) {
        motivoSinEmpresa_ = QStringLiteral("no se pudieron leer las empresas de la conexión \"%1\"").arg(a->conexion);
        return r;
    }
    const int indice = buscaSinMayusculas(p.listas.empresas, a->empresa);
    if (a->empresa.isEmpty() || indice < 0) {
        // The explicit QString gives both branches the same type, even in a build where + yields a
        // QStringBuilder expression.
        motivoSinEmpresa_ = a->empresa.isEmpty()
                                ? QString(kArchivoAjustes + QStringLiteral(" no nombra una empresa"))
                                : QStringLiteral("la empresa \"%1\" de %2 no está en la conexión \"%3\"")
                                      .arg(a->empresa, kArchivoAjustes, a->conexion);
        return r;
    }
    // conectaEmpresa builds the database path from this selection.
    p.editados.empresa = indice;
    r.empresa = conectaEmpresa();
    p.listas.listaHabilitada = r.empresa->abierta;
    if (!r.empresa->abierta) {
        motivoSinEmpresa_ = QStringLiteral("no se pudo conectar a la empresa \"%1\"").arg(a->empresa);
    }
    return r;
}

// Empties the list and the selection first, so a failure leaves no companies of another connection
// on show. True means the list was read, even if it came back empty.
bool Orquestador::cargaEmpresas()
{
    PaginaConfiguracion& p = pagina_;
    p.listas.empresas.clear();
    p.editados.empresa = -1;
    const TConn* conn = p.conexionSeleccionada();
    if (conn == nullptr) {
        mensajes_.Mensaje(QStringLiteral("Seleccione una conexión de Microsip con datos válidos."), kAvisoDelSistema,
                          Icono::Informacion);
        return false;
    }
    std::optional<QStringList> empresas = sesion_.Empresas(*conn);
    if (!empresas) {
        return false;
    }
    p.listas.empresas = std::move(*empresas);
    p.listas.empresasHabilitada = true;
    return true;
}

// Joins the connection's DB, the selected company and ".FDB" with no separator added: "/datos/"
// and "NORTE" give "/datos/NORTE.FDB". The caller sets the selection beforehand and handles the
// returned schema state.
EmpresaConectada Orquestador::conectaEmpresa()
{
    PaginaConfiguracion& p = pagina_;
    const TConn* conn = p.conexionSeleccionada();
    p.habilitaConectar(sesion_.conexiones.credenciales);
    const EmpresaConectada r = sesion_.ConectaEmpresa((conn != nullptr ? conn->DB : QString()) +
                                                      p.empresaSeleccionada() + QStringLiteral(".FDB"));
    if (r.abierta && r.esquema == EstadoEsquema::Instalar) {
        p.listas.actualizarHabilitado = false;
    }
    // The lists are Microsip's own tables: they load whatever the check said.
    p.ponListas(sesion_.LeeListas());
    return r;
}

void Orquestador::conectaServidor()
{
    const CursorEspera cursor(ventana_);
    pagina_.editados.lista = -1;
    // A list that could not be read has said why and stays empty.
    (void)cargaEmpresas();
}

// The text is matched ignoring case; one that is not listed leaves the selection at -1. The inner
// block ends the wait cursor before activaEscucha, which is called whether or not the company
// opened.
Arranque Orquestador::cambiaEmpresa(const QString& texto)
{
    Arranque r = Arranque::SinConfigurar;
    {
        const CursorEspera cursor(ventana_);
        PaginaConfiguracion& p = pagina_;
        p.editados.empresa = buscaSinMayusculas(p.listas.empresas, texto);
        // Clears the old company's lists before the attempt, so they are not left on the page if
        // connecting throws.
        p.ponListas({});
        const EmpresaConectada empresa = conectaEmpresa();
        p.listas.listaHabilitada = empresa.abierta;
        r = atiendeEmpresa(empresa);
    }
    activaEscucha();
    return r;
}

// Turns the connection's outcome into the start's: closed gives SinConfigurar, Compatible gives
// Lista, NoSoportado gives Termina. Only Instalar goes on past the switch, to the installer.
Arranque Orquestador::atiendeEmpresa(const EmpresaConectada& empresa)
{
    if (!empresa.abierta) {
        return Arranque::SinConfigurar;
    }
    switch (empresa.esquema) {
        case EstadoEsquema::Compatible:
            return Arranque::Lista;
        case EstadoEsquema::NoSoportado:
            return Arranque::Termina;
        case EstadoEsquema::Instalar:
            break;
    }
    motivoSinEmpresa_ = QStringLiteral("el esquema de la empresa no está instalado o no está al día");
    ventana_.abreInstalador();
    // The installer adds the tool's key role: the lists are read again once it has closed.
    pagina_.ponListas(sesion_.LeeListas());
    // The schema is not checked again here, so even after an installation the result is
    // SinConfigurar until the company is connected anew.
    return Arranque::SinConfigurar;
}

// With the session closed, the scales already on the page are kept.
void Orquestador::leeBasculas()
{
    if (sesion_.abierta()) {
        pagina_.editados.basculas = sesion_.LeeBasculas();
    }
}

}  // namespace zelvanto
