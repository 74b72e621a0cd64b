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
#include "estado/UltimoCorreo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Conversiones.h"
#include "sesion/Conexiones.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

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

// A cycle that leaves early drops its lines: the store is never left inside their transaction.
class CierraLineasAlSalir {
public:
    explicit CierraLineasAlSalir(RegistroEnvios& registro) : registro_(registro) {}
    ~CierraLineasAlSalir() { registro_.cierraLineas(); }
    CierraLineasAlSalir(const CierraLineasAlSalir&) = delete;
    CierraLineasAlSalir& operator=(const CierraLineasAlSalir&) = delete;

private:
    RegistroEnvios& registro_;
};

}  // namespace

struct CicloEnvio::EstadoCiclo {
    QString nombreRol;
    QStringList errores;
    bool correoPendiente = false;
    // The cycle's lines go to the record as they come.
    bool registro = false;
    bool registroFallido = false;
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
                       FormatosRegionales formatos, Hoy hoy, EsperaLarga* espera)
    : conexiones_(conexiones),
      bitacora_(bitacora),
      log_(log),
      mensajes_(mensajes),
      correo_(correo),
      bascula_(bascula),
      rutas_(std::move(rutas)),
      formatos_(std::move(formatos)),
      hoy_(std::move(hoy)),
      espera_(espera != nullptr ? *espera : directa_),
      almacen_(almacen),
      registro_(almacen)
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
    const QDateTime inicio = QDateTime::currentDateTime();
    QElapsedTimer reloj;
    reloj.start();
    log_.limpia();
    tVentaHabilitado_ = false;
    guardadoEsteCiclo_ = true;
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
    } catch (const std::exception& e) {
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
    const CierraLineasAlSalir lineas(registro_);
    empiezaRegistro(ajustes, e);
    // Streamed to the new file as the rows come, so a large company is never held whole in memory.
    // Written whole even when only changes go: it is what goes if the record fails.
    ArchivoDeLineas articulos(rutas_.zelvanto(kArchivoArticulos), c.codigo());
    // Each refused key is logged: one open log file for all of them.
    const LogAbierto log(bitacora_);
    ArmadoLineas armado(ajustes, formatos_, hoy_());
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
        noGuardado(QStringLiteral("No se pudo guardar el historial de envíos: "), error);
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
        UltimoCorreo(almacen_).guarda(e.errores, QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        noGuardado(QStringLiteral("No se pudo guardar el historial de envíos: "), error);
    }
}

void CicloEnvio::empiezaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    // The record is kept on every cycle, so that a preview can say what the next send changes and
    // each scale can be sent what it lacks; only "Enviar solo cambios" sends less than everything.
    try {
        registro_.empiezaLineas(ajustes.empresa, ajustes.listaGuardada);
        e.registro = true;
    } catch (const std::exception& error) {
        sinRegistro(e, error);
    }
}

void CicloEnvio::terminaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e)
{
    // Ended before anything waits on a peer: the listener writes to the same store meanwhile.
    if (e.registro) {
        try {
            registro_.terminaLineas();
            if (registro_.salidas() > 0 && ajustes.soloCambios) {
                const QString texto =
                    ajustes.aplicar ? QStringLiteral(
                                          "%1 artículos ya no se envían: se quitan de todas las básculas con un envío "
                                          "completo.")
                                          .arg(ConMiles(registro_.salidas()))
                                    : QStringLiteral(
                                          "%1 artículos ya no se envían y siguen en las básculas: solo un envío con "
                                          "\"Borrar y reinsertar artículos.\" los quita.")
                                          .arg(ConMiles(registro_.salidas()));
                pantalla(texto);
                guardaLog(texto);
            }
        } catch (const std::exception& error) {
            sinRegistro(e, error);
        }
    }
    // Whatever a record that failed left open.
    registro_.abandonaLineas();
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
        registro_.agrega(linea.clave(), linea.contenido());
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
        const qint64 n = registro_.cambios(
            [&cambios](const QString& contenido) { cambios.agrega(QStringLiteral("M|") + contenido); });
        cambios.confirma();
        return n;
    } catch (const std::exception& error) {
        sinRegistro(e, error);
        return -1;
    }
}

void CicloEnvio::revisaDano(const std::exception& error)
{
    if (almacen_.apartaSiDanado(error)) {
        const QString texto = QStringLiteral("El registro local de la herramienta estaba dañado: se apartó como ") +
                              almacen_.ruta() + QStringLiteral(".danado y se empieza uno nuevo.");
        pantalla(texto);
        guardaLog(texto);
    }
}

void CicloEnvio::sinRegistro(EstadoCiclo& e, const std::exception& error)
{
    // Said once a cycle; what has not been written yet goes whole, to every scale.
    e.registro = false;
    revisaDano(error);
    registro_.olvidaEntregas();
    if (std::exchange(e.registroFallido, true)) {
        return;
    }
    const QString texto =
        QStringLiteral("No se pudo usar el registro de envíos, se envían todos los artículos: ") + TextoDeError(error);
    pantalla(texto);
    guardaLog(texto);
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

QSet<QString> CicloEnvio::omitidas(const AjustesEnvio& ajustes)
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
        noGuardado(QStringLiteral("No se pudo leer el estado de las básculas: "), error);
    }
    return r;
}

FinCiclo CicloEnvio::enviaPorBascula(const AjustesEnvio& ajustes, EstadoCiclo& e,
                                     const std::vector<EntradaBascula>& entradas)
{
    if (e.registro && ajustes.completo) {
        try {
            registro_.pideCompleto();
        } catch (const std::exception& error) {
            sinRegistro(e, error);
        }
    }
    const QSet<QString> aparte = omitidas(ajustes);
    std::optional<EnvioPorBascula> envio;
    const auto prepara = [&](bool completo) {
        envio.emplace(bascula_, conexiones_.codigo(), kCarpetaEnvios, QStringLiteral("ciclo-"));
        envio->prepara(registro_, entradas, rutas_.zelvanto(kArchivoArticulos), e.aceptados, completo, ajustes.aplicar,
                       aparte);
    };
    try {
        prepara(ajustes.completo);
    } catch (const std::exception& error) {
        // The record failed: every scale the whole items file, which is written.
        sinRegistro(e, error);
        prepara(true);
    }
    e.completo = envio->todoCompleto();
    for (const QString& aviso : envio->avisos()) {
        pantalla(aviso);
    }
    if (!envio->hayLlamadas()) {
        entregadas(e, envio->resultado().entregas);
        if (!aparte.isEmpty() && registro_.cambiaron()) {
            // The change reached no scale yet.
            return FinCiclo::ErrorBascula;
        }
        pantalla(kSinCambios);
        return FinCiclo::SinCambios;
    }
    e.enviados = envio->lineasEnviadas();
    espera_.espera(envio->avisos().constFirst(), [&envio] { envio->envia(); });
    const EnvioPorBascula::Resultado r = envio->resultado();
    envio->escribeResultados(r, kArchivoResultados);
    // Before the outcome's report, so that the report is the cycle's last word.
    registraBasculas(e);
    const FinCiclo fin = reportaResultado();
    entregadas(e, r.entregas);
    return fin;
}

FinCiclo CicloEnvio::enviaJunto(const AjustesEnvio& ajustes, EstadoCiclo& e,
                                const std::vector<EntradaBascula>& entradas)
{
    // Changes alone when only changes are sent and every scale holds the record: one call for all.
    bool cambios = ajustes.soloCambios && e.registro && !entradas.empty();
    for (const EntradaBascula& b : entradas) {
        cambios =
            cambios && registro_.envioPara(b.direccion(), ajustes.completo, ajustes.aplicar) == EnvioBascula::Cambios;
    }
    qint64 lineas = 0;
    if (cambios) {
        lineas = escribeCambios(e);
        cambios = e.registro;
    }
    e.completo = !cambios;
    const EnvioBascula envio = cambios ? EnvioBascula::Cambios : EnvioBascula::Completo;
    if (cambios && lineas == 0) {
        std::vector<EntregaBascula> todas;
        todas.reserve(entradas.size());
        for (const EntradaBascula& b : entradas) {
            todas.push_back({b.direccion(), envio, std::nullopt});
        }
        entregadas(e, todas);
        pantalla(kSinCambios);
        return FinCiclo::SinCambios;
    }
    const QString enviando = cambios ? QStringLiteral("Enviando %1 de %2 artículos (solo cambios).")
                                           .arg(ConMiles(lineas), ConMiles(registro_.lineas()))
                                     : QStringLiteral("Enviando artículos.");
    pantalla(enviando);
    e.enviados = cambios ? lineas : e.aceptados;
    espera_.espera(enviando, [this] { bascula_.DataSend2(); });
    // Before the outcome's report, so that the report is the cycle's last word.
    registraBasculas(e);
    const FinCiclo fin = reportaResultado();
    std::vector<EntregaBascula> entregas;
    for (const ResultadoBascula& r : e.basculas) {
        if (r.estado == EstadoBascula::Ok) {
            entregas.push_back({r.direccion(), envio, r.articulos});
        }
    }
    entregadas(e, entregas);
    return fin;
}

void CicloEnvio::entregadas(const EstadoCiclo& e, const std::vector<EntregaBascula>& entregas)
{
    if (!e.registro) {
        // What the scales hold is not the record: every scale whole next time.
        registro_.olvidaEntregas();
        return;
    }
    try {
        for (const QString& corta : registro_.entregadas(entregas)) {
            const QString texto = TextoBasculaCorta(corta);
            pantalla(texto);
            guardaLog(texto);
        }
    } catch (const std::exception& error) {
        avisaProximoCompleto(error);
    }
}

void CicloEnvio::registraBasculas(EstadoCiclo& e)
{
    try {
        const std::optional<QStringList> lineas = LeeLineasResultados(kArchivoResultados, conexiones_.codigo());
        const QStringList listadas = DireccionesArchivoBasculas(kArchivoBasculas, conexiones_.codigo());
        e.basculas = ResultadosPorBascula(lineas.value_or(QStringList()), listadas);
        if (!e.basculas.empty()) {
            basculasCambiadas_ =
                EstadosBasculas(almacen_).registraEnvio(e.basculas, listadas, QDateTime::currentDateTime());
        }
    } catch (const std::exception& error) {
        // The prices went out whatever became of this.
        noGuardado(QStringLiteral("No se pudo guardar el estado de las básculas: "), error);
    }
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
        noGuardado(QStringLiteral("No se pudo guardar el historial de envíos: "), error);
    }
    if (guardadoEsteCiclo_) {
        estadoFallido_ = false;
    }
}

void CicloEnvio::noGuardado(const QString& que, const std::exception& error)
{
    revisaDano(error);
    guardadoEsteCiclo_ = false;
    if (!std::exchange(estadoFallido_, true)) {
        const QString texto = que + TextoDeError(error);
        pantalla(texto);
        guardaLog(texto);
    }
}

void CicloEnvio::avisaProximoCompleto(const std::exception& error)
{
    revisaDano(error);
    const QString texto = QStringLiteral("No se pudo guardar el registro de envíos, el próximo envío será completo: ") +
                          TextoDeError(error);
    pantalla(texto);
    guardaLog(texto);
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
