#include "app/Orquestador.h"

#include "config/AjustesGuardados.h"
#include "notify/Mensajes.h"
#include "sesion/Conexiones.h"

#include <QFile>

namespace zelvanto {

namespace {

constexpr int kIntervaloVentaMs = 100;

}  // namespace

AjustesEnvio AjustesEnvioDe(const Configuracion& c)
{
    AjustesEnvio a;
    a.listaGuardada = c.L;
    a.listaSeleccionada = c.listaSeleccionada();
    a.rol = c.vRol;
    if (const RolClave* rol = c.rolSeleccionado()) {
        a.nombreRol = rol->Nombre;
    }
    a.clasificadores = c.Clasificadores;
    a.aplicar = c.Aplicar;
    a.fechaCadGlobal = c.EdtFechaCad;
    return a;
}

Orquestador::Orquestador(Partes p, QObject* padre)
    : QObject(padre),
      mensajes_(p.mensajes),
      ventana_(p.ventana),
      equipo_(p.equipo),
      configuracion_(p.mensajes, p.bitacora, equipo_.codigo, equipo_.clave, std::move(p.passwordPorOmision)),
      correo_([this] { return LeeAjustesCorreo(configuracion_.registro); }, equipo_.clave, p.log, p.mensajes,
              equipo_.rutas, [this] { return configuracion_.vCorreoRem; }, equipo_.caCorreo, p.espera),
      ciclo_(configuracion_.conexiones, p.bitacora, p.log, p.mensajes, correo_, p.bascula, equipo_.rutas,
             equipo_.formatos, &QDate::currentDate, p.espera),
      escucha_(configuracion_.conexiones, p.mensajes, p.bitacora, ciclo_, p.tiempos)
{
    tVenta_.setInterval(kIntervaloVentaMs);
    connect(&tVenta_, &QTimer::timeout, this, &Orquestador::tickVenta);
    connect(&escucha_, &EscuchaPrecios::cambioDePrecio, this, &Orquestador::ZelvantoEventAlert);
    // Changes committed while it could not hear were never announced.
    connect(&escucha_, &EscuchaPrecios::restablecida, this, &Orquestador::bEnviarPreciosClick);
}

Orquestador::~Orquestador() = default;

Arranque Orquestador::cargaConfiguracion(ArbolSinEmpresa arbol)
{
    configuracion_.CargaConexiones(equipo_.carpetaComun);
    const CargaInicial carga = configuracion_.CargaArchivo();
    if (!carga.archivo) {
        return Arranque::SinConfigurar;
    }
    Arranque r = Arranque::SinConfigurar;
    if (carga.empresa) {
        r = atiendeEmpresa(*carga.empresa);
    }
    if (arbol == ArbolSinEmpresa::Omite && !configuracion_.conexiones.LocalDB.abierta()) {
        return r;
    }
    // The tree is read whatever the check said, as the current step finishes before any end.
    configuracion_.CargaAjustes();
    return r;
}

void Orquestador::conectaServidor()
{
    const CursorEspera cursor(ventana_);
    configuracion_.bConectaClick();
}

Arranque Orquestador::cambiaEmpresa(const QString& texto)
{
    Arranque r = Arranque::SinConfigurar;
    {
        const CursorEspera cursor(ventana_);
        r = atiendeEmpresa(configuracion_.ponTextoEmpresa(texto));
    }
    ActivaEventos();
    return r;
}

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
    ventana_.abreInstalador();
    // The installer adds the tool's key role: the lists are read again once it has closed.
    configuracion_.CargaListas();
    return Arranque::SinConfigurar;
}

FinGuardar Orquestador::bSaveClick(const TextosPagina& textos, PuertaAcceso& acceso)
{
    FinGuardar fin;
    const Validacion v = ValidaConfiguracion(configuracion_, textos, mensajes_);
    if (!v.valida) {
        fin.destino = v.destino;
        return fin;
    }
    const Guardado g = GuardaConfiguracion(configuracion_, textos, mensajes_, acceso, equipo_.clave);
    switch (g.fin) {
        case Guardado::Fin::SinAcceso:
        case Guardado::Fin::Incompleta:
            fin.destino = g.destino;
            return fin;
        case Guardado::Fin::Error:
            mensajes_.Mensaje(TextoGuardadoFallido(g), kError, Icono::Error);
            break;
        case Guardado::Fin::Escrito:
            try {
                fin.arranque = cargaConfiguracion();
                mensajes_.Mensaje(QStringLiteral("Se guardó la nueva configuración"), kAvisoDelSistema,
                                  Icono::Informacion);
                fin.guardado = true;
            } catch (const std::exception& e) {
                MuestraError(mensajes_, e);
            }
            break;
    }
    // The library writes its results there; a folder where it cannot be made is the library's
    // to report. One spelling: Linux tells letter cases apart.
    if (!QFile::exists(kArchivoResultados)) {
        QFile f(kArchivoResultados);
        (void)f.open(QIODevice::WriteOnly);
    }
    fin.apagaEdicion = true;
    return fin;
}

void Orquestador::ActivaEventos()
{
    escucha_.activa();
}

void Orquestador::detiene()
{
    tVenta_.stop();
    escucha_.cierra();
}

void Orquestador::ZelvantoEventAlert()
{
    ventana_.minimiza();
    bEnviarPreciosClick();
}

void Orquestador::bEnviarPreciosClick()
{
    ciclo_.bEnviarPreciosClick();
    if (!tVenta_.isActive()) {
        tVenta_.start();
    }
}

void Orquestador::tickVenta()
{
    if (ciclo_.listo()) {
        const FinCiclo fin = ciclo_.tVentaTimer(AjustesEnvioDe(configuracion_));
        // A cycle that failed may have met a server that went away: the listener checks at once.
        if (fin == FinCiclo::Fallo) {
            escucha_.compruebaAhora();
        }
        Q_EMIT cicloTerminado(fin);
    }
    // Armed again while the cycle ran: the timer stays on for the one more cycle.
    if (!ciclo_.tVentaHabilitado() && !ciclo_.enCiclo()) {
        tVenta_.stop();
    }
}

FinCiclo Orquestador::enviaAhora()
{
    const FinCiclo fin = ciclo_.tVentaTimer(AjustesEnvioDe(configuracion_));
    Q_EMIT cicloTerminado(fin);
    return fin;
}

}  // namespace zelvanto
