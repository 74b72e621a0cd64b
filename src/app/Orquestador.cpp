#include "app/Orquestador.h"

#include "config/AjustesGuardados.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Errores.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <thread>
#include <utility>

namespace zelvanto {

namespace {

constexpr int kIntervaloVentaMs = 100;
// A scale that could not be reached for longer may have been replaced: it gets everything.
constexpr qint64 kAusenciaLargaSeg = 600;

// A person asked for it: everything goes to every scale.
bool PideCompleto(OrigenCiclo origen)
{
    return origen == OrigenCiclo::Boton || origen == OrigenCiclo::Orden;
}

// Whether no other process holds the lock (now this one does). A lock file that cannot be made
// holds nobody back: a folder where nothing can be made says so on its first write.
bool NadieMas(CerrojoArchivo& cerrojo)
{
    try {
        return cerrojo.toma();
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

AjustesEnvio AjustesEnvioDe(const PaginaConfiguracion& p)
{
    // What is stored, never what the controls hold while a person edits them: a price change that
    // arrives in edit mode must not send a list nobody saved.
    const AjustesGuardados& g = p.guardados;
    AjustesEnvio a;
    // The stored list chooses the articles and gives their prices.
    a.listaGuardada = g.listaPrecio;
    a.listaSeleccionada = g.listaPrecio;
    a.rol = g.rolClave;
    if (const RolClave* rol = p.rolDe(g.rolClave)) {
        a.nombreRol = rol->Nombre;
    }
    a.clasificadores = g.usarClasificadores;
    a.aplicar = g.aplicar;
    a.soloCambios = g.soloCambios;
    a.fechaCadGlobal = g.fechaCadGlobal;
    return a;
}

Orquestador::Orquestador(Partes p, QObject* padre)
    : QObject(padre),
      mensajes_(p.mensajes),
      ventana_(p.ventana),
      equipo_(p.equipo),
      bitacora_(p.bitacora),
      passwordPorOmision_(std::move(p.passwordPorOmision)),
      sesion_(p.mensajes, equipo_.codigo),
      correo_([this] { return LeeAjustesCorreo(sesion_.registro); }, equipo_.clave, p.log, p.mensajes, equipo_.rutas,
              [this] { return pagina_.guardados.correo.remitente; }, equipo_.caCorreo, p.espera),
      ciclo_(sesion_.conexiones, p.bitacora, p.log, p.mensajes, correo_, p.bascula, almacen_, equipo_.rutas,
             equipo_.formatos, p.ahora, p.espera),
      ahora_(std::move(p.ahora)),
      diario_(ahora_()),
      puesta_(p.bascula, almacen_, p.log, p.bitacora, equipo_.codigo, p.esperasPuesta, ahora_),
      log_(p.log),
      esperaEnvio_(p.esperaEnvio),
      escucha_(sesion_.conexiones, p.mensajes, p.bitacora, ciclo_, p.tiempos)
{
    tEmisor_.setSingleShot(true);
    tEmisor_.setInterval(p.reintentoEmisor);
    connect(&tEmisor_, &QTimer::timeout, this, &Orquestador::activaEscucha);
    tVenta_.setInterval(kIntervaloVentaMs);
    connect(&tVenta_, &QTimer::timeout, this, &Orquestador::tickVenta);
    connect(&escucha_, &EscuchaPrecios::cambioDePrecio, this, &Orquestador::alCambiarPrecio);
    // Changes committed while it could not hear were never announced.
    connect(&escucha_, &EscuchaPrecios::restablecida, this, [this] { pideEnvio(OrigenCiclo::Recuperacion); });
    connect(&escucha_, &EscuchaPrecios::estadoCambiado, this, &Orquestador::registraEscucha);
    tCompleto_.setInterval(p.revisionCompleto);
    connect(&tCompleto_, &QTimer::timeout, this, &Orquestador::revisaEnvioCompleto);
    revisionPuesta_ = p.revisionPuesta;
    tPuesta_.setInterval(revisionPuesta_);
    connect(&tPuesta_, &QTimer::timeout, this, &Orquestador::revisaPuesta);
    tLatido_.setInterval(p.latido);
    connect(&tLatido_, &QTimer::timeout, this, [this] {
        try {
            RegistroEscucha(almacen_).late(static_cast<qint64>(QCoreApplication::applicationPid()), ahora_());
        } catch (const std::exception& e) {
            almacen_.apartaSiDanado(e);
        }
    });
}

Orquestador::~Orquestador() = default;

FinGuardar Orquestador::guarda(const TextosPagina& textos, PuertaAcceso& acceso)
{
    FinGuardar fin;
    const Validacion v = ValidaConfiguracion(pagina_, sesion_, textos, mensajes_);
    if (!v.valida) {
        fin.destino = v.destino;
        return fin;
    }
    const Guardado g = GuardaConfiguracion(pagina_, sesion_, textos, mensajes_, acceso, equipo_.clave);
    switch (g.fin) {
        case Guardado::Fin::SinAcceso:
        case Guardado::Fin::Incompleta:
            fin.destino = g.destino;
            return fin;
        case Guardado::Fin::Error:
            mensajes_.Mensaje(TextoGuardadoFallido(g), kError, Icono::Error);
            break;
        case Guardado::Fin::Escrito:
            // The scale list or the switches may have changed: the next send goes whole.
            completoPedido_ = true;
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

void Orquestador::activaEscucha()
{
    if (!NadieMas(emisor_)) {
        if (!std::exchange(otroEmisorDicho_, true)) {
            const QString motivo =
                QStringLiteral("otro programa (proceso %1) envía los precios de esta carpeta").arg(emisor_.dueno());
            log_.agrega(QStringLiteral("No se escuchan los cambios de precio aquí: ") + motivo +
                        QStringLiteral(". \"Enviar precios\" espera a que termine su envío."));
            registraEscucha(false, motivo);
        }
        tEmisor_.start();
        return;
    }
    otroEmisorDicho_ = false;
    escucha_.activa();
    // Whoever listens for price changes also keeps the daily full send, and makes whole the scales
    // that lack something.
    if (!tCompleto_.isActive()) {
        tCompleto_.start();
    }
    if (!tPuesta_.isActive()) {
        tPuesta_.start();
    }
    if (!tLatido_.isActive()) {
        tLatido_.start();
    }
}

void Orquestador::detiene()
{
    tVenta_.stop();
    tCompleto_.stop();
    tPuesta_.stop();
    tLatido_.stop();
    escucha_.cierra();
}

void Orquestador::alCambiarPrecio()
{
    ventana_.minimiza();
    armaVenta(OrigenCiclo::CambioPrecio);
}

void Orquestador::pideEnvio(OrigenCiclo origen)
{
    completoPedido_ = completoPedido_ || PideCompleto(origen);
    armaVenta(origen);
}

void Orquestador::registraEscucha(bool escuchando, const QString& motivo)
{
    try {
        const QDateTime ahora = ahora_();
        RegistroEscucha(almacen_).registra(
            {escuchando, motivo, ahora, static_cast<qint64>(QCoreApplication::applicationPid()), ahora});
    } catch (const std::exception& e) {
        // Only what --estado shows; the cycle says when the store cannot be written.
        almacen_.apartaSiDanado(e);
    }
}

void Orquestador::revisaEnvioCompleto()
{
    // With everything sent on each cycle there is nothing to reconcile.
    // The cycle finds each scale owing its whole send by itself: its last one is older than the hour.
    if (diario_.toca(ahora_(), HoraEnvioCompleto(pagina_.guardados.envioCompletoHora)) &&
        pagina_.guardados.soloCambios) {
        pideEnvio(OrigenCiclo::Diario);
    }
}

void Orquestador::revisaPuesta()
{
    // Never beside a cycle: the scales it sends to hold the record only once it has recorded them.
    if (ciclo_.enCiclo()) {
        return;
    }
    // Nor beside another process's send, which may reach the same scales.
    if (!puestaConEnvio_) {
        if (!tomaEnvio()) {
            return;
        }
        puestaConEnvio_ = true;
    }
    puesta_.revisa(ajustesDelCiclo());
    if (!puesta_.ocupada()) {
        puestaConEnvio_ = false;
        sueltaEnvio();
    }
    // Every scale whole and none waited for: the looks are five times rarer, which is most of what an
    // idle service spends (a chain runs many side by side). A cycle brings the quick ones back.
    tPuesta_.setInterval(puesta_.enReposo() ? revisionPuesta_ * 5 : revisionPuesta_);
}

bool Orquestador::tomaEnvio()
{
    if (usosEnvio_ == 0) {
        if (!NadieMas(envio_)) {
            if (!std::exchange(esperaDicha_, true)) {
                log_.agrega(QStringLiteral("Esperando a que otro programa termine su envío a las básculas."));
            }
            return false;
        }
    }
    esperaDicha_ = false;
    ++usosEnvio_;
    return true;
}

void Orquestador::sueltaEnvio()
{
    if (usosEnvio_ > 0 && --usosEnvio_ == 0) {
        envio_.suelta();
    }
}

AjustesEnvio Orquestador::ajustesDelCiclo() const
{
    AjustesEnvio a = AjustesEnvioDe(pagina_);
    if (!equipo_.listaPrecio.isEmpty()) {
        a.listaGuardada = equipo_.listaPrecio;
        a.listaSeleccionada = equipo_.listaPrecio;
    }
    a.empresa = sesion_.conexiones.DBB;
    a.completo = completoPedido_;
    const QDateTime ahora = ahora_();
    if (a.soloCambios) {
        a.diario = UltimaHoraDiaria(ahora, HoraEnvioCompleto(pagina_.guardados.envioCompletoHora));
    }
    a.ausenteDesde = ahora.addSecs(-kAusenciaLargaSeg);
    a.puestaAlDia = tPuesta_.isActive();
    a.enPuestaAlDia = puesta_.enCurso();
    return a;
}

void Orquestador::armaVenta(OrigenCiclo origen)
{
    if (!origenPendiente_) {
        origenPendiente_ = origen;
    }
    ciclo_.arma();
    if (!tVenta_.isActive()) {
        tVenta_.start();
    }
}

void Orquestador::tickVenta()
{
    // Sending everything to every scale in one call would meet the scales being made whole: it
    // waits for them.
    if (puesta_.ocupada() && !pagina_.guardados.soloCambios) {
        return;
    }
    // Another process sending: the cycle waits its turn, armed.
    if (ciclo_.listo() && tomaEnvio()) {
        const FinCiclo fin = ejecutaCiclo(std::exchange(origenPendiente_, std::nullopt).value_or(OrigenCiclo::Boton));
        sueltaEnvio();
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
    // An explicit request: everything goes, once another process's send has ended.
    completoPedido_ = true;
    const QDeadlineTimer plazo(esperaEnvio_);
    while (!tomaEnvio()) {
        if (plazo.hasExpired()) {
            throw Error(
                QStringLiteral("Otro programa sigue enviando a las básculas de esta carpeta: no se envió nada."));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const FinCiclo fin = ejecutaCiclo(OrigenCiclo::Orden);
    sueltaEnvio();
    Q_EMIT cicloTerminado(fin);
    return fin;
}

VistaPrevia Orquestador::vistaPrevia()
{
    // The record opened only to read: a preview leaves no file behind, not even a new record.
    if (!QFile::exists(kArchivoEstado)) {
        return CalculaVistaPrevia(sesion_.conexiones, ajustesDelCiclo(), nullptr, equipo_.formatos, ahora_().date());
    }
    AlmacenLocal lector(kArchivoEstado, AccesoSqlite::Lectura);
    RegistroEnvios registro(lector);
    return CalculaVistaPrevia(sesion_.conexiones, ajustesDelCiclo(), &registro, equipo_.formatos, ahora_().date());
}

FinCiclo Orquestador::ejecutaCiclo(OrigenCiclo origen)
{
    AjustesEnvio ajustes = ajustesDelCiclo();
    ajustes.origen = origen;
    // What a scale holds may have changed while nobody sent: it is asked.
    ajustes.sondea = origen == OrigenCiclo::Inicio || origen == OrigenCiclo::Recuperacion;
    const FinCiclo fin = ciclo_.corre(ajustes);
    // It may have left scales owed: they are looked at within the quick interval.
    if (tPuesta_.isActive()) {
        tPuesta_.setInterval(revisionPuesta_);
    }
    // A send that reached the library settles a full send owed; one that did not still owes it.
    if (fin == FinCiclo::Terminado || fin == FinCiclo::ErrorBascula) {
        if (ajustes.completo) {
            diario_.huboEnvioCompleto(ahora_());
        }
        completoPedido_ = false;
    }
    return fin;
}

}  // namespace zelvanto
