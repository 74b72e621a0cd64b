#include "dispatch/CicloEnvio.h"
#include "platform/Errores.h"

#include "config/ArchivoBasculas.h"
#include "db/FbError.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/ArmadoLineas.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/EnvioPorBascula.h"
#include "dispatch/ReglasClave.h"
#include "dispatch/ResultadosBasculas.h"
#include "dispatch/SeleccionArticulos.h"
#include "dispatch/SentenciasArticulos.h"
#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/SalidasEnvio.h"
#include "estado/UltimoCorreo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Conversiones.h"
#include "sesion/Conexiones.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace zelvanto {

namespace {

// How long a list whose mailing failed waits before it is tried again, the same list.
constexpr qint64 kReintentoCorreoMs = qint64{15} * 60 * 1000;
const QString kReintentoCorreo =
    QStringLiteral("La misma lista se intentará enviar por correo de nuevo en 15 minutos, o antes si cambia.");
const QString kSinCambios = QStringLiteral("Sin cambios de precio: no hay nada que enviar a las básculas.");

// Marks the cycle as running for its whole length.
class EnCiclo {
public:
    explicit EnCiclo(bool& b) : b_(b) { b_ = true; }
    ~EnCiclo() { b_ = false; }
    EnCiclo(const EnCiclo&) = delete;
    EnCiclo& operator=(const EnCiclo&) = delete;

private:
    bool& b_;
};

}  // namespace

struct CicloEnvio::EstadoCiclo {
    QString nombreRol;
    QStringList errores;
    bool correoPendiente = false;
    // The record's side of the cycle, while it works: the lines go to it as they come.
    std::optional<SesionRegistro> registro;
    bool registroFallido = false;
    // A write to the store failed this cycle: the next failure is said again only after a cycle
    // that kept everything.
    bool almacenFallo = false;
    // Every scale was sent every line.
    bool completo = true;
    // For the history.
    qint64 leidos = 0;
    qint64 aceptados = 0;
    qint64 enviados = 0;
    FinCorreo correo = FinCorreo::NoHizoFalta;
    std::vector<ResultadoBascula> basculas;
};

CicloEnvio::CicloEnvio(Conexiones& conexiones, Bitacora& bitacora, LogPantalla& log, Mensajes& mensajes,
                       EnviadorCorreo& correo, BibliotecaBascula& bascula, AlmacenLocal& almacen, RutasDravonquil rutas,
                       FormatosRegionales formatos, Reloj ahora, EsperaLarga* espera)
    : conexiones_(conexiones),
      bitacora_(bitacora),
      log_(log),
      mensajes_(mensajes),
      correo_(correo),
      bascula_(bascula),
      rutas_(std::move(rutas)),
      formatos_(std::move(formatos)),
      ahora_(std::move(ahora)),
      espera_(espera != nullptr ? *espera : directa_),
      almacen_(almacen)
{
}

void CicloEnvio::tick(const AjustesEnvio& ajustes)
{
    // A box of a running cycle lets the event loop run: the next cycle waits for this one.
    if (listo()) {
        corre(ajustes);
    }
}

void CicloEnvio::pantalla(const QString& linea)
{
    log_.agrega(linea);
}

FinCiclo CicloEnvio::corre(const AjustesEnvio& ajustes)
{
    const EnCiclo marca(enCiclo_);
    const QDateTime inicio = ahora_();
    QElapsedTimer reloj;
    reloj.start();
    log_.limpia();
    tVentaHabilitado_ = false;
    // A cycle that never reaches the library changes no scale's state.
    basculasCambiadas_.clear();
    if (ajustes.listaGuardada.isEmpty()) {
        registraCiclo(ajustes, nullptr, FinCiclo::SinLista, inicio, reloj.elapsed());
        return FinCiclo::SinLista;
    }
    EstadoCiclo estado;
    estado.nombreRol = ajustes.nombreRol;
    avisos_.clear();
    FinCiclo fin = FinCiclo::Fallo;
    try {
        fin = ejecuta(ajustes, estado);
        estado.registro.reset();
    } catch (const std::exception& e) {
        // A record left open is rolled back before anything else writes the store.
        estado.registro.reset();
        try {
            conexiones_.CancelaTransaccion();
        } catch (const std::exception&) {
            // the box below names the first error
        }
        mensajes_.Avisa(
            QStringLiteral("Error al guardar el archivo,vuelva a cambiar el precio del artículo: ") + TextoDeError(e),
            kAvisoDelSistema, Icono::Informacion, QStringLiteral("ciclo"));
    }
    registraCiclo(ajustes, &estado, fin, inicio, reloj.elapsed());
    // Said when the prices have gone: a box waits for a person, and the scales must not.
    for (const QString& aviso : std::exchange(avisos_, {})) {
        mensajes_.Avisa(aviso, kAvisoDelSistema, Icono::Informacion, QStringLiteral("ciclo-") + aviso.left(24));
    }
    return fin;
}

void CicloEnvio::guardaLog(const QString& linea)
{
    if (const std::optional<QString> aviso = bitacora_.GuardaLogSinDetener(linea)) {
        avisos_.append(*aviso);
    }
}

FinCiclo CicloEnvio::ejecuta(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    QFile::remove(kArchivoResultados);
    Conexiones& c = conexiones_;
    c.IniciaTransacciones();
    pantalla(QStringLiteral("Iniciando."));
    pantalla(QStringLiteral("Leyendo artículos."));
    const bool clasificadores = ajustes.clasificadores;
    revisaDuplicados(clasificadores);

    // Statements of the cycle's own: nothing else that reads the company can close their cursors.
    Consulta q(c.LocalDB, c.TranView, QStringLiteral("QueryArticulos"));
    Consulta borraTecla(c.LocalDB, c.TranUPD, QStringLiteral("QueryTecla"));
    PreparaSeleccion(q, ajustes);
    q.ejecuta();
    if (q.eof()) {
        const QString texto = QStringLiteral("No se encontraron artículos para enviar a la(s) báscula(s)");
        pantalla(texto);
        guardaLog(texto);
        return FinCiclo::SinArticulos;
    }
    empiezaRegistro(ajustes, e);
    // Streamed to the new file as the rows come, so a large company is never held whole in memory.
    // Written whole even when only changes go: it is what goes if the record fails.
    ArchivoDeLineas articulos(rutas_.zelvanto(kArchivoArticulos), c.codigo());
    // Each refused key is logged: one open log file for all of them.
    const LogAbierto log(bitacora_);
    ArmadoLineas armado(ajustes, formatos_, ahora_().date());
    for (; !q.eof(); q.siguiente()) {
        const FilaArticulo f = LeeFilaArticulo(q);
        ++e.leidos;
        const LineaArmada l = armado.arma(f);
        if (!l.aceptada()) {
            rechaza(e, f, l.resultado);
            continue;
        }
        if (l.teclaRepetida) {
            borraTeclaRepetida(borraTecla, f.articuloId);
        }
        articulos.agrega(l.linea);
        ++e.aceptados;
        registra(e, l);
    }
    q.cierra();
    articulos.confirma();
    terminaRegistro(ajustes, e);
    GuardaLineas(rutas_.zelvanto(kArchivoErrores), e.errores, conexiones_.codigo());
    // Sending only changes, the prices go first: a slow mail server never holds them back.
    if (e.correoPendiente && !ajustes.soloCambios) {
        enviaCorreo(e);
    }
    const FinCiclo fin = envia(ajustes, e);
    if (ajustes.soloCambios) {
        correoTrasEnvio(ajustes, e);
    }
    return fin;
}

void CicloEnvio::correoTrasEnvio(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    try {
        if (!e.correoPendiente) {
            UltimoCorreo(almacen_).olvida();
            return;
        }
        // The same list goes once, and again with the daily whole send.
        if (ajustes.origen != OrigenCiclo::Diario && UltimoCorreo(almacen_).esIgual(e.errores)) {
            e.correo = FinCorreo::Repetido;
            return;
        }
    } catch (const std::exception& error) {
        noGuardado(&e, QStringLiteral("No se pudo guardar el historial de envíos: "), error);
        if (!e.correoPendiente) {
            return;
        }
    }
    // A list that failed is tried again once it changes, with the daily whole send, or after a wait.
    if (ajustes.origen != OrigenCiclo::Diario && correoFallido_ && correoFallido_->errores == e.errores &&
        correoFallido_->desde.elapsed() < kReintentoCorreoMs) {
        e.correo = FinCorreo::Fallido;
        return;
    }
    enviaCorreo(e);
    if (e.correo == FinCorreo::Fallido) {
        correoFallido_ = CorreoFallido{e.errores, {}};
        correoFallido_->desde.start();
        guardaLog(kReintentoCorreo);
        return;
    }
    correoFallido_.reset();
    if (e.correo != FinCorreo::Enviado) {
        return;
    }
    try {
        UltimoCorreo(almacen_).guarda(e.errores, ahora_());
    } catch (const std::exception& error) {
        noGuardado(&e, QStringLiteral("No se pudo guardar el historial de envíos: "), error);
    }
}

void CicloEnvio::empiezaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    // The record is kept on every cycle, so that a preview can say what the next send changes and
    // each scale can be sent what it lacks; only "Enviar solo cambios" sends less than everything.
    try {
        e.registro.emplace(almacen_, ajustes.identidad());
    } catch (const std::exception& error) {
        sinRegistro(e, error);
    }
}

void CicloEnvio::terminaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    // Ended before anything waits on a peer: the rounds write to the same store meanwhile.
    if (!e.registro) {
        return;
    }
    try {
        e.registro->termina();
    } catch (const std::exception& error) {
        sinRegistro(e, error);
        return;
    }
    const qint64 salidas = e.registro->salidas();
    if (salidas > 0 && ajustes.soloCambios) {
        const QString texto = ajustes.aplicar ? QStringLiteral(
                                                    "%1 artículos ya no se envían: se quitan de todas las básculas "
                                                    "con un envío completo.")
                                                    .arg(ConMiles(salidas))
                                              : QStringLiteral(
                                                    "%1 artículos ya no se envían y siguen en las básculas: solo un "
                                                    "envío con \"Borrar y reinsertar artículos.\" los quita.")
                                                    .arg(ConMiles(salidas));
        pantalla(texto);
        guardaLog(texto);
    }
}

void CicloEnvio::enviaCorreo(EstadoCiclo& e)
{
    // The e-mail only reports the refused keys: whatever becomes of it, the prices still go.
    SalidaCorreo salida = SalidaCorreo::SinConexion;
    try {
        salida = correo_.EnviaEmail();
    } catch (const std::exception& error) {
        avisos_.append(TextoDeError(error));
    }
    switch (salida) {
        case SalidaCorreo::Conecto:
            e.correo = FinCorreo::Enviado;
            break;
        case SalidaCorreo::SinCorreo:
            e.correo = FinCorreo::SinCorreo;
            break;
        case SalidaCorreo::SinConexion:
            e.correo = FinCorreo::Fallido;
            pantalla(QStringLiteral("Error al enviar por correo archivo de artículos."));
            guardaLog(QStringLiteral("Error al enviar por correo archivo de artículos con error en clave."));
            break;
    }
}

void CicloEnvio::registra(EstadoCiclo& e, const LineaArmada& linea)
{
    if (!e.registro) {
        return;
    }
    try {
        e.registro->agrega(linea.clave(), linea.contenido());
    } catch (const std::exception& error) {
        sinRegistro(e, error);
    }
}

void CicloEnvio::borraTeclaRepetida(Consulta& borraTecla, qint64 articuloId)
{
    // The quick key belongs to an earlier article of this cycle: cleared in the company's data too,
    // at once, so the next cycle finds it as the scales hold it.
    Conexiones& c = conexiones_;
    if (!c.TranUPD.activa()) {
        c.TranUPD.inicia();
    }
    if (borraTecla.sql().isEmpty()) {
        borraTecla.ponSQL(SentenciaBorraTecla());
    }
    borraTecla.ponEntero(QStringLiteral("ID"), articuloId);
    borraTecla.ejecuta();
    c.ConfirmaTransaccion();
}

qint64 CicloEnvio::escribeCambios(EstadoCiclo& e)
{
    try {
        ArchivoDeLineas cambios(rutas_.zelvanto(kArchivoArticulos), conexiones_.codigo());
        // "M" whatever the option says: a send of changes never empties a scale's table.
        const qint64 n = e.registro->cambios(
            [&cambios](const QString& contenido) { cambios.agrega(QStringLiteral("M|") + contenido); });
        cambios.confirma();
        return n;
    } catch (const std::exception& error) {
        sinRegistro(e, error);
        return -1;
    }
}

void CicloEnvio::sinRegistro(EstadoCiclo& e, const std::exception& error)
{
    // What has not been sent yet goes whole, to every scale; no round sends from the record until a
    // cycle has recorded again, since the scales may then hold newer prices than it.
    e.registro.reset();
    if (std::exchange(e.registroFallido, true)) {
        return;
    }
    almacen_.ponRegistroAlDia(false);
    const auto* sqlite = dynamic_cast<const ErrorSqlite*>(&error);
    if (sqlite != nullptr && sqlite->ocupado()) {
        // Another program holds the store: it would only be waited for again.
        almacen_.ponOlvidoPendiente(true);
    } else {
        RegistroEnvios(almacen_).olvidaEntregas();
    }
    noGuardado(&e, QStringLiteral("No se pudo usar el registro de envíos, se envían todos los artículos: "), error);
}

void CicloEnvio::noGuardado(EstadoCiclo* e, const QString& que, const std::exception& error)
{
    if (e != nullptr) {
        e->almacenFallo = true;
    }
    if (const std::optional<QString> texto = almacen_.fallo(que, error)) {
        pantalla(*texto);
        guardaLog(*texto);
    }
}

FinCiclo CicloEnvio::envia(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    const std::vector<EntradaBascula> entradas = EntradasArchivoBasculas(kArchivoBasculas, conexiones_.codigo());
    // With no article the library's own answer says so, and with no scale its answer names the list:
    // no scale is contacted either way.
    if (ajustes.soloCambios && e.aceptados > 0 && !entradas.empty() && bascula_.admiteEnvioPorBascula()) {
        return enviaPorBascula(ajustes, e, entradas);
    }
    return enviaJunto(ajustes, e, entradas);
}

QSet<QString> CicloEnvio::omitidas(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    QSet<QString> r(ajustes.enPuestaAlDia.begin(), ajustes.enPuestaAlDia.end());
    if (!ajustes.puestaAlDia) {
        return r;
    }
    // A scale that failed its last send is retried on its own: it never holds back a change.
    try {
        for (const EstadoDeBascula& b : EstadosBasculas(almacen_).basculas()) {
            if (b.estado != EstadoBascula::Ok) {
                r.insert(b.direccion);
            }
        }
    } catch (const std::exception& error) {
        noGuardado(&e, QStringLiteral("No se pudo leer el estado de las básculas: "), error);
    }
    return r;
}

void CicloEnvio::marcaEnCurso(const EstadoCiclo& e, const std::vector<QString>& direcciones)
{
    if (!e.registro) {
        return;
    }
    try {
        SalidasEnvio(almacen_).empiezan(direcciones, e.registro->generacion(),
                                        static_cast<qint64>(QCoreApplication::applicationPid()), ahora_());
    } catch (const std::exception&) {
        // Only the status reads it: a scale being sent to may then show behind while the send lasts.
    }
}

FinCiclo CicloEnvio::enviaPorBascula(const AjustesEnvio& ajustes, EstadoCiclo& e,
                                     const std::vector<EntradaBascula>& entradas)
{
    const QSet<QString> aparte = omitidas(ajustes, e);
    std::optional<EnvioPorBascula> envio;
    const auto prepara = [&] {
        envio.emplace(bascula_, conexiones_.codigo(), kCarpetaEnvios, QStringLiteral("ciclo-"));
        envio->prepara(e.registro ? &*e.registro : nullptr, entradas, rutas_.zelvanto(kArchivoArticulos), e.aceptados,
                       ajustes.completo, ajustes.regla(), aparte, ajustes.sondea);
    };
    try {
        prepara();
    } catch (const std::exception& error) {
        if (!e.registro) {
            throw;
        }
        // The record failed: every scale the whole items file, which is written.
        sinRegistro(e, error);
        prepara();
    }
    e.completo = envio->todoCompleto();
    for (const QString& aviso : envio->avisos()) {
        pantalla(aviso);
    }
    if (!envio->hayLlamadas()) {
        (void)registraSalidas(e, envio->resultado().salidas);
        if (!aparte.isEmpty() && e.registro && e.registro->cambiaron()) {
            // The change reached no scale yet.
            return FinCiclo::ErrorBascula;
        }
        pantalla(kSinCambios);
        return FinCiclo::SinCambios;
    }
    e.enviados = envio->lineasEnviadas();
    marcaEnCurso(e, envio->direcciones());
    espera_.espera(envio->avisos().value(0, QStringLiteral("Enviando artículos.")), [&envio] { envio->envia(); });
    const EnvioPorBascula::Resultado r = envio->resultado();
    envio->escribeResultados(r, kArchivoResultados);
    e.basculas = r.basculas;
    // Recorded before the outcome's report, so that the report is the cycle's last word.
    const QStringList dichas = registraSalidas(e, r.salidas);
    const FinCiclo fin = reportaResultado();
    for (const QString& texto : dichas) {
        pantalla(texto);
        guardaLog(texto);
    }
    return fin;
}

FinCiclo CicloEnvio::enviaJunto(const AjustesEnvio& ajustes, EstadoCiclo& e,
                                const std::vector<EntradaBascula>& entradas)
{
    // Changes alone when only changes are sent and every scale holds the record: one call for all.
    bool cambios = ajustes.soloCambios && e.registro && !entradas.empty();
    for (const EntradaBascula& b : entradas) {
        cambios =
            cambios && e.registro->envioPara(b.direccion(), ajustes.completo, ajustes.regla()) == EnvioBascula::Cambios;
    }
    qint64 lineas = 0;
    if (cambios) {
        lineas = escribeCambios(e);
        cambios = e.registro.has_value();
    }
    e.completo = !cambios;
    const EnvioBascula envio = cambios ? EnvioBascula::Cambios : EnvioBascula::Completo;
    std::vector<QString> direcciones;
    direcciones.reserve(entradas.size());
    for (const EntradaBascula& b : entradas) {
        direcciones.push_back(b.direccion());
    }
    if (cambios && lineas == 0) {
        std::vector<SalidaBascula> todas;
        todas.reserve(direcciones.size());
        for (const QString& d : direcciones) {
            todas.push_back({d, envio, std::nullopt});
        }
        (void)registraSalidas(e, todas);
        pantalla(kSinCambios);
        return FinCiclo::SinCambios;
    }
    const QString enviando = cambios ? QStringLiteral("Enviando %1 de %2 artículos (solo cambios).")
                                           .arg(ConMiles(lineas), ConMiles(e.registro->lineas()))
                                     : QStringLiteral("Enviando artículos.");
    pantalla(enviando);
    e.enviados = cambios ? lineas : e.aceptados;
    marcaEnCurso(e, direcciones);
    espera_.espera(enviando, [this] { bascula_.DataSend2(); });
    try {
        const std::optional<QStringList> resultado = LeeLineasResultados(kArchivoResultados, conexiones_.codigo());
        e.basculas = ResultadosPorBascula(resultado.value_or(QStringList()),
                                          DireccionesArchivoBasculas(kArchivoBasculas, conexiones_.codigo()));
    } catch (const std::exception& error) {
        // The report below says what the library left.
        e.basculas.clear();
    }
    std::vector<SalidaBascula> salidas;
    salidas.reserve(e.basculas.size());
    for (const ResultadoBascula& r : e.basculas) {
        salidas.push_back({r.direccion(), envio, r});
    }
    // Recorded before the outcome's report, so that the report is the cycle's last word.
    const QStringList dichas = registraSalidas(e, salidas);
    const FinCiclo fin = reportaResultado();
    for (const QString& texto : dichas) {
        pantalla(texto);
        guardaLog(texto);
    }
    return fin;
}

QStringList CicloEnvio::registraSalidas(EstadoCiclo& e, const std::vector<SalidaBascula>& salidas)
{
    QStringList dichas;
    if (salidas.empty()) {
        return dichas;
    }
    try {
        const QStringList listadas = DireccionesArchivoBasculas(kArchivoBasculas, conexiones_.codigo());
        // A send the record does not hold leaves what each scale holds unknown: only their states.
        const std::optional<qint64> generacion =
            e.registro ? std::optional<qint64>(e.registro->generacion()) : std::nullopt;
        const qint64 lineas = e.registro ? e.registro->lineas() : 0;
        const SalidasRegistradas r = SalidasEnvio(almacen_).registra(salidas, generacion, lineas, listadas, ahora_());
        basculasCambiadas_ = r.cambiadas;
        for (const QString& corta : r.cortas) {
            dichas.append(TextoBasculaCorta(corta));
        }
        for (const SalidaBascula& s : salidas) {
            if (std::find(r.cortasTrasCompleto.begin(), r.cortasTrasCompleto.end(), s.direccion) !=
                r.cortasTrasCompleto.end()) {
                dichas.append(TextoBasculaCortaTrasCompleto(s.direccion, s.resultado->articulos.value_or(0), lineas));
            }
        }
    } catch (const std::exception& error) {
        // The prices went out whatever became of this; the store still says what the scales held
        // before, so they are sent no less than they lack.
        noGuardado(&e, QStringLiteral("No se pudo guardar el estado de las básculas: "), error);
    }
    return dichas;
}

void CicloEnvio::registraCiclo(const AjustesEnvio& ajustes, const EstadoCiclo* e, FinCiclo fin, const QDateTime& inicio,
                               qint64 duracionMs)
{
    CicloRegistrado c;
    c.inicio = inicio;
    c.duracionMs = duracionMs;
    c.origen = ajustes.origen;
    c.fin = fin;
    if (e != nullptr) {
        c.completo = e->completo;
        c.leidos = e->leidos;
        c.enviados = e->enviados;
        c.rechazados = e->errores.size();
        c.correo = e->correo;
        c.basculas = e->basculas;
    }
    try {
        HistorialCiclos(almacen_).registra(c);
    } catch (const std::exception& error) {
        noGuardado(nullptr, QStringLiteral("No se pudo guardar el historial de envíos: "), error);
        return;
    }
    if (e == nullptr || (!e->almacenFallo && !e->registroFallido)) {
        almacen_.funciono();
    }
}

void CicloEnvio::revisaDuplicados(bool clasificadores)
{
    Consulta q(conexiones_.LocalDB, conexiones_.TranView, QStringLiteral("QueryDuplicados"));
    q.ponSQL(SentenciaDuplicados(clasificadores));
    QStringList nombres;
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        nombres.append(q.texto(3));
    }
    q.cierra();
    for (const QString& nombre : nombres) {
        pantalla(QStringLiteral("No fue posible generar el cambio de precio de los articulos por ROL de báscula "
                                "duplicado en el artículo ") +
                 nombre);
        guardaLog(QStringLiteral("Error por rol duplicado en el artículo ") + nombre);
    }
}

void CicloEnvio::rechaza(EstadoCiclo& e, const FilaArticulo& f, ResultadoClave resultado)
{
    const TextosRechazo t = TextosDeRechazo(resultado, f.clave, f.nombre, e.nombreRol);
    pantalla(t.causa);
    pantalla(t.detalle);
    guardaLog(t.bitacora);
    e.errores.append(LineaErrorClave(f.clave, f.nombre, f.pesado, f.precio, f.diasTexto, f.tecla));
    e.correoPendiente = true;
}

FinCiclo CicloEnvio::reportaResultado()
{
    const std::optional<QString> primera = LeePrimeraLinea(kArchivoResultados, conexiones_.codigo());
    QString caja;
    QString linea;
    if (!primera) {
        const QString texto = QStringLiteral(
            "Error al leer el archivo de resultados \"dibalscopResults.Txt\", no se encuentra en la ruta del "
            "programa.");
        caja = texto + u' ';
        linea = texto;
    } else if (*primera == QStringLiteral("OK")) {
        pantalla(QStringLiteral("Terminado."));
        return FinCiclo::Terminado;
    } else if (*primera == QStringLiteral("No commL.dll")) {
        linea = QStringLiteral(
            "Error al enviar artículos, la libreria commL.dll no se encuentra en la ruta del programa. ");
        caja = linea;
    } else if (primera->isEmpty()) {
        caja = QStringLiteral(
                   "Error al enviar artículos, No se encuentra el archivo \"dibalscopItems2.Txt\" dentro de la "
                   "ruta \"") +
               rutas_.mapea(QStringLiteral("C:\\Dravonquil\\Zelvanto\\")) +
               QStringLiteral(
                   "\",Esto se debe a que no hay artículos para enviar o su ejecutable no se encuentra dentro "
                   "de la ruta establecida.");
        linea = QStringLiteral("Error al enviar artículos, No hay artículos para enviar.");
    } else if (primera->contains(QStringLiteral("dibalscopScales.ini"))) {
        // Our library names its scale list when it cannot use it: no scale was tried, so this is
        // not a list of addresses that did not answer.
        linea = QStringLiteral("Error al enviar artículos, la lista de básculas no se pudo usar: ") + *primera;
        caja = linea;
    } else {
        caja = QStringLiteral(
                   "Error al enviar artículos, no se pudo establecer conexion con la(s) básculas con la(s) "
                   "siguiente(s) dirección(es) IP:  ") +
               *primera;
        linea = QStringLiteral(
                    "Error al enviar artículos, no se pudo establecer conexion con la(s) báscula(s) con la(s) "
                    "siguiente(s) dirección(es) IP:  ") +
                *primera;
    }
    // Said without holding the next cycles: the scales that answer must not wait for a person.
    mensajes_.Avisa(caja, kAvisoDelSistema, Icono::Informacion, QStringLiteral("basculas"));
    pantalla(linea);
    guardaLog(linea);
    return FinCiclo::ErrorBascula;
}

}  // namespace zelvanto
