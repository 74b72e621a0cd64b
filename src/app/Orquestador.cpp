#include "app/Orquestador.h"

#include "config/AjustesGuardados.h"
#include "estado/PedidosEnvio.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "estado/SalidasEnvio.h"
#include "maintenance/ScriptsEsquema.h"
#include "maintenance/VerificaVersion.h"
#include "notify/Bitacora.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Errores.h"
#include "platform/Texto.h"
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

// A person asked for it: everything goes to every scale. After a save the record says what goes:
// everything when the company, the list, the key role or a switch changed, nothing for the e-mail.
bool PideCompleto(OrigenCiclo origen)
{
    return origen == OrigenCiclo::Boton || origen == OrigenCiclo::Orden;
}

qint64 EsteProceso()
{
    return static_cast<qint64>(QCoreApplication::applicationPid());
}

}  // namespace

AjustesEnvio AjustesEnvioDe(const PaginaConfiguracion& p)
{
    // What is stored, never what the controls hold while a person edits them: a price change that
    // arrives in edit mode must not send a list nobody saved.
    const AjustesGuardados& g = p.guardados;
    AjustesEnvio a;
    // The stored list chooses the articles and gives their prices; one the company does not have is
    // no list selected, and the cycle fails with that.
    a.listaGuardada = g.listaPrecio;
    if (p.listas.idsPrecio.contains(g.listaPrecio)) {
        a.listaSeleccionada = g.listaPrecio;
    }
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
      almacen_(kArchivoEstado, AccesoSqlite::Escritura, p.esperaAlmacen),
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
            try {
                fin.arranque = cargaConfiguracion();
                mensajes_.Mensaje(QStringLiteral("Se guardó la nueva configuración"), kAvisoDelSistema,
                                  Icono::Informacion);
                fin.guardado = true;
            } catch (const std::exception& e) {
                MuestraError(mensajes_, e);
            }
            // The scale list, the company or the switches may have changed: whoever sends for this
            // folder sends with them now what the record says they need; another program is told
            // through the store.
            try {
                ajustesVistos_ = PedidosEnvio(almacen_).guardaronAjustes(EsteProceso(), ahora_());
            } catch (const std::exception& e) {
                if (const std::optional<QString> texto = almacen_.fallo(
                        QStringLiteral("No se pudo avisar al programa que envía de la nueva configuración: "), e)) {
                    log_.agrega(*texto);
                }
            }
            pideEnvio(OrigenCiclo::Configuracion);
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

bool Orquestador::tomaEmisor()
{
    try {
        return emisor_.toma();
    } catch (const std::exception& e) {
        // Who holds a lock nobody can open is not known: another program may send, so this one does not.
        if (!std::exchange(cerrojoDicho_, true)) {
            log_.agrega(QStringLiteral("No se pudo abrir el cerrojo de esta carpeta (%1): %2. Se toma por ocupado: "
                                       "este programa no envía los precios.")
                            .arg(kCerrojoEmisor, TextoDeError(e)));
        }
        return false;
    }
}

void Orquestador::abreEscucha()
{
    escucha_.escuchaEvento(eventoDeEscucha());
    escucha_.activa();
}

QString Orquestador::eventoDeEscucha()
{
    // An installation with a list of its own (a branch of a company shared by many) hears only its
    // list's changes, where the schema's trigger posts them, so a change wakes its own branch
    // alone. Every other listens to the general event, as it always has.
    const QString& lista = equipo_.listaPrecio;
    if (lista.isEmpty() || !sesion_.abierta()) {
        return EventoGeneral();
    }
    QString version;
    try {
        sesion_.registro.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), version, true);
    } catch (const std::exception&) {
        return EventoGeneral();
    }
    if (ComparaVersionEsquema(version, DeUtf8(kVersionConEventoDeLista)) >= 0) {
        return EventoDeLista(lista);
    }
    if (!std::exchange(eventoGeneralDicho_, true)) {
        const QString texto = QStringLiteral(
                                  "El disparador de precios de esta empresa es el del esquema %1, que no avisa qué "
                                  "lista cambió: se escucha el aviso general, que despierta a todas las sucursales "
                                  "con cada cambio. Actualice la base de datos (\"Actualizar\") para que cada una "
                                  "escuche solo su lista.")
                                  .arg(version);
        log_.agrega(texto);
        if (const std::optional<QString> aviso = bitacora_.GuardaLogSinDetener(texto)) {
            log_.agrega(*aviso);
        }
    }
    return EventoGeneral();
}

void Orquestador::activaEscucha()
{
    if (!tomaEmisor()) {
        if (!std::exchange(otroEmisorDicho_, true)) {
            const qint64 dueno = emisor_.dueno();
            const QString motivo = dueno > 0 ? QStringLiteral(
                                                   "otro programa (proceso %1) envía los precios de esta "
                                                   "carpeta")
                                                   .arg(dueno)
                                             : QStringLiteral("otro programa envía los precios de esta carpeta");
            log_.agrega(QStringLiteral("No se escuchan los cambios de precio aquí: ") + motivo +
                        QStringLiteral(". \"Enviar precios\" se le pide a él."));
            registraEscucha(false, motivo);
        }
        tEmisor_.start();
        return;
    }
    // Another program sent until now: what nobody heard since it ended is caught up.
    const bool relevo = std::exchange(otroEmisorDicho_, false) || std::exchange(cerrojoDicho_, false);
    const bool nuevo = !tPuesta_.isActive();
    abreEscucha();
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
    if (nuevo) {
        try {
            ajustesVistos_ = PedidosEnvio(almacen_).ajustesGuardados();
            // Only the sender sends: what an earlier one left under way ended with it.
            SalidasEnvio(almacen_).olvidaEnCurso();
        } catch (const std::exception&) {
            // read again at the next look; a mark left behind names a process that no longer runs
        }
    }
    if (relevo) {
        pideEnvio(OrigenCiclo::Recuperacion);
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
    atiendeOtros();
    puesta_.revisa(ajustesDelCiclo());
    // Every scale whole and none waited for: the looks are five times rarer, which is most of what an
    // idle service spends (a chain runs many side by side). A cycle brings the quick ones back.
    tPuesta_.setInterval(puesta_.enReposo() ? revisionPuesta_ * 5 : revisionPuesta_);
}

void Orquestador::pideAlEmisor(OrigenCiclo origen)
{
    completoPedido_ = false;
    const qint64 dueno = emisor_.dueno();
    const QString quien =
        dueno > 0 ? QStringLiteral("al programa que envía los precios de esta carpeta (proceso %1)").arg(dueno)
                  : QStringLiteral("al programa que envía los precios de esta carpeta");
    try {
        PedidosEnvio(almacen_).pide(origen, EsteProceso(), ahora_());
        log_.agrega(QStringLiteral("Se pidió el envío ") + quien + QStringLiteral(": lo hace en cuanto lo lee."));
    } catch (const std::exception& e) {
        log_.agrega(QStringLiteral("No se pudo pedir el envío ") + quien + QStringLiteral(": ") + TextoDeError(e));
    }
}

void Orquestador::atiendeOtros()
{
    try {
        PedidosEnvio pedidos(almacen_);
        const qint64 veces = pedidos.ajustesGuardados();
        if (ajustesVistos_ && veces != *ajustesVistos_) {
            ajustesVistos_ = veces;
            log_.agrega(
                QStringLiteral("Otro programa guardó la configuración: se vuelve a cargar y se envía con ella."));
            try {
                (void)cargaConfiguracion(ArbolSinEmpresa::Omite);
                // The company or the list may be another: the listener follows them.
                abreEscucha();
            } catch (const std::exception& e) {
                MuestraError(mensajes_, e);
            }
            pideEnvio(OrigenCiclo::Configuracion);
        }
        ajustesVistos_ = veces;
        for (const PedidosEnvio::Pedido& p : pedidos.toma(ahora_())) {
            pedidos_.push_back(p.id);
            pideEnvio(p.origen);
        }
    } catch (const std::exception& e) {
        if (const std::optional<QString> texto =
                almacen_.fallo(QStringLiteral("No se pudieron leer los pedidos de otros programas: "), e)) {
            log_.agrega(*texto);
        }
    }
}

void Orquestador::leeGuardados()
{
    if (!sesion_.abierta()) {
        return;
    }
    try {
        pagina_.guardados = LeeAjustesGuardados(sesion_.registro);
    } catch (const std::exception&) {
        // the cycle meets the same failure and says it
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
    if (ciclo_.listo() && !tomaEmisor()) {
        // Only the sender sends: this one asks it.
        ciclo_.desarma();
        pideAlEmisor(std::exchange(origenPendiente_, std::nullopt).value_or(OrigenCiclo::Boton));
    }
    if (ciclo_.listo()) {
        const FinCiclo fin = ejecutaCiclo(std::exchange(origenPendiente_, std::nullopt).value_or(OrigenCiclo::Boton));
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
    // An explicit request: everything goes.
    completoPedido_ = true;
    if (!tomaEmisor()) {
        const std::optional<FinCiclo> delEmisor = esperaAlEmisor();
        if (delEmisor) {
            Q_EMIT cicloTerminado(*delEmisor);
            return *delEmisor;
        }
        completoPedido_ = true;
    }
    const FinCiclo fin = ejecutaCiclo(OrigenCiclo::Orden);
    Q_EMIT cicloTerminado(fin);
    return fin;
}

std::optional<FinCiclo> Orquestador::esperaAlEmisor()
{
    const qint64 dueno = emisor_.dueno();
    PedidosEnvio pedidos(almacen_);
    const qint64 id = pedidos.pide(OrigenCiclo::Orden, EsteProceso(), ahora_());
    log_.agrega(QStringLiteral("Otro programa (proceso %1) envía los precios de esta carpeta: se le pidió el envío y "
                               "se espera a que termine.")
                    .arg(dueno));
    const QDeadlineTimer plazo(esperaEnvio_);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::optional<PedidosEnvio::Estado> estado = pedidos.estado(id);
        if (estado && estado->fin) {
            log_.agrega(
                QStringLiteral("El programa que envía terminó el envío pedido: %1.").arg(NombreDeFin(*estado->fin)));
            return estado->fin;
        }
        if (tomaEmisor()) {
            // It ended before it served the request: this one sends.
            pedidos.retira(id);
            log_.agrega(QStringLiteral("El programa que enviaba terminó: el envío se hace aquí."));
            return std::nullopt;
        }
        if ((!estado || !estado->tomado) && plazo.hasExpired()) {
            pedidos.retira(id);
            throw Error(QStringLiteral("El programa que envía los precios de esta carpeta (proceso %1) no tomó el "
                                       "pedido de envío: no se envió nada.")
                            .arg(dueno));
        }
    }
}

VistaPrevia Orquestador::vistaPrevia()
{
    // With the settings the next send would take: those stored now.
    leeGuardados();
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
    // Whatever saved them, the settings as stored now.
    leeGuardados();
    AjustesEnvio ajustes = ajustesDelCiclo();
    ajustes.origen = origen;
    // What a scale holds may have changed while nobody sent: it is asked.
    ajustes.sondea = origen == OrigenCiclo::Inicio || origen == OrigenCiclo::Recuperacion;
    const std::vector<qint64> pedidos = std::exchange(pedidos_, {});
    const FinCiclo fin = ciclo_.corre(ajustes);
    if (!pedidos.empty()) {
        try {
            PedidosEnvio(almacen_).atendidos(pedidos, fin);
        } catch (const std::exception& e) {
            if (const std::optional<QString> texto =
                    almacen_.fallo(QStringLiteral("No se pudo anotar el fin de un envío pedido: "), e)) {
                log_.agrega(*texto);
            }
        }
    }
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
