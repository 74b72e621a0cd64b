#include "dispatch/CicloEnvio.h"

#include "config/Configuracion.h"
#include "db/FbError.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/ReglasClave.h"
#include "dispatch/SentenciasArticulos.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "platform/Conversiones.h"

#include <QFile>

namespace zelvanto {

namespace {

const QString kResultados = QStringLiteral("dibalscopResults.Txt");
const QString kArticulos = QStringLiteral("dibalscopItems2.Txt");
const QString kErrores = QStringLiteral("ARTALFA.Txt");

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
    QStringList articulos;
    QStringList errores;
    bool correoPendiente = false;
    QString teclaAnterior;
};

CicloEnvio::CicloEnvio(Configuracion& configuracion, Bitacora& bitacora, LogPantalla& log, Mensajes& mensajes,
                       EnviadorCorreo& correo, BibliotecaBascula& bascula, RutasDravonquil rutas,
                       FormatosRegionales formatos, Hoy hoy)
    : configuracion_(configuracion),
      bitacora_(bitacora),
      log_(log),
      mensajes_(mensajes),
      correo_(correo),
      bascula_(bascula),
      rutas_(std::move(rutas)),
      formatos_(std::move(formatos)),
      hoy_(std::move(hoy))
{
}

void CicloEnvio::tick()
{
    // A box of a running cycle lets the event loop run: the next cycle waits for this one.
    if (tVentaHabilitado_ && !enCiclo_) {
        tVentaTimer();
    }
}

void CicloEnvio::pantalla(const QString& linea)
{
    log_.agrega(linea);
}

QString CicloEnvio::nombreRol() const
{
    for (const RolClave& r : configuracion_.mRoles) {
        if (QString::number(r.ID) == configuracion_.vRol) {
            return r.Nombre;
        }
    }
    return {};
}

FinCiclo CicloEnvio::tVentaTimer()
{
    const EnCiclo marca(enCiclo_);
    log_.limpia();
    tVentaHabilitado_ = false;
    if (configuracion_.L.isEmpty()) {
        return FinCiclo::SinLista;
    }
    EstadoCiclo estado;
    try {
        return ejecuta(estado);
    } catch (const std::exception& e) {
        try {
            configuracion_.conexiones.CancelaTransaccion();
        } catch (const std::exception&) {
            // the box below names the first error
        }
        mensajes_.Mensaje(
            QStringLiteral("Error al guardar el archivo,vuelva a cambiar el precio del artículo: ") + TextoDeError(e),
            kAvisoDelSistema, Icono::Informacion);
        return FinCiclo::Fallo;
    }
}

FinCiclo CicloEnvio::ejecuta(EstadoCiclo& e)
{
    QFile::remove(kResultados);
    Conexiones& c = configuracion_.conexiones;
    c.IniciaTransacciones();
    pantalla(QStringLiteral("Iniciando."));
    pantalla(QStringLiteral("Leyendo artículos."));
    revisaDuplicados();

    const bool clasificadores = configuracion_.Clasificadores;
    Consulta& q = c.Query;
    q.cierra();
    q.ponSQL(SentenciaArticulos(clasificadores));
    q.ponEntero(QStringLiteral("rol"), EnteroEstricto(configuracion_.vRol));
    if (configuracion_.vListaIndice < 0 || configuracion_.vListaIndice >= configuracion_.ClaveCaja.size()) {
        throw std::runtime_error("No hay una lista de precios seleccionada");
    }
    q.ponEntero(QStringLiteral("ListaPrecios"), EnteroEstricto(configuracion_.ClaveCaja[configuracion_.vListaIndice]));
    q.ponEntero(QStringLiteral("D"), EnteroEstricto(configuracion_.L));
    q.ejecuta();
    if (q.eof()) {
        const QString texto = QStringLiteral("No se encontraron artículos para enviar a la(s) báscula(s)");
        pantalla(texto);
        bitacora_.GuardaLog(texto);
        return FinCiclo::SinArticulos;
    }
    const QDate hoy = hoy_();
    for (; !q.eof(); q.siguiente()) {
        const QString clave = q.texto(0);
        const QString nombre = q.texto(1);
        const Dinero precio = q.dinero(3);
        const QString diasTexto = q.texto(4);
        const QString teclaTexto = q.texto(5);
        const Dinero tecla = q.dinero(5);
        const QString pesado = q.texto(6);
        if (!validaClave(e, clave, nombre, diasTexto, pesado, precio, tecla)) {
            continue;
        }
        bool teclaBorrada = false;
        if (teclaTexto != e.teclaAnterior) {
            e.teclaAnterior = teclaTexto;
        } else if (teclaTexto != QStringLiteral("0")) {
            // The quick key belongs to an earlier article of this cycle.
            if (!c.TranUPD.activa()) {
                c.TranUPD.inicia();
            }
            c.Query2.cierra();
            c.Query2.ponSQL(SentenciaBorraTecla());
            c.Query2.ponEntero(QStringLiteral("ID"), q.entero(7));
            c.Query2.ejecuta();
            c.ConfirmaTransaccion();
            teclaBorrada = true;
        }
        qint64 dias = q.entero(4);
        if (clasificadores && dias == 0) {
            dias = configuracion_.EdtFechaCad.isEmpty() ? 0 : EnteroEstricto(configuracion_.EdtFechaCad);
        }
        ArticuloBascula a;
        a.clave = clave;
        a.nombre = nombre;
        a.pesado = BanderaPeso(pesado);
        a.tecla = teclaBorrada ? Dinero() : tecla;
        a.precio = precio;
        a.diasCaducidad = dias;
        e.articulos.append(AgregaArticulo(a, configuracion_.Aplicar, hoy, formatos_));
    }
    q.cierra();

    GuardaLineas(rutas_.zelvanto(kArticulos), e.articulos);
    GuardaLineas(rutas_.zelvanto(kErrores), e.errores);
    if (e.correoPendiente && !correo_.EnviaEmail()) {
        pantalla(QStringLiteral("Error al enviar por correo archivo de artículos."));
        bitacora_.GuardaLog(QStringLiteral("Error al enviar por correo archivo de artículos con error en clave."));
    }
    pantalla(QStringLiteral("Enviando artículos."));
    bascula_.DataSend2();
    return reportaResultado();
}

void CicloEnvio::revisaDuplicados()
{
    Consulta& q = configuracion_.conexiones.Query;
    q.cierra();
    q.ponSQL(SentenciaDuplicados(configuracion_.Clasificadores));
    QStringList nombres;
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        nombres.append(q.texto(3));
    }
    q.cierra();
    for (const QString& nombre : nombres) {
        pantalla(QStringLiteral("No fue posible generar el cambio de precio de los articulos por ROL de báscula "
                                "duplicado en el artículo ") +
                 nombre);
        bitacora_.GuardaLog(QStringLiteral("Error por rol duplicado en el artículo ") + nombre);
    }
}

bool CicloEnvio::validaClave(EstadoCiclo& e, const QString& clave, const QString& nombre, const QString& dias,
                             const QString& pesado, Dinero precio, Dinero tecla)
{
    const ResultadoClave r = ClasificaClave(clave);
    if (r == ResultadoClave::Aceptada) {
        return true;
    }
    QString linea1;
    QString linea2;
    QString archivo;
    switch (r) {
        case ResultadoClave::SinClave:
            linea1 = QStringLiteral("No fue posible generar el cambio de precio de los articulos por falta de clave.");
            linea2 = QStringLiteral("El artículo ") + nombre +
                     QStringLiteral(" no cuenta con una clave asignada en el rol ") + nombreRol();
            archivo = linea2;
            break;
        case ResultadoClave::MayorACinco:
            linea1 = QStringLiteral(
                "No fue posible generar el cambio de precio de los articulos por clave mayor a 5 digitos.");
            linea2 = QStringLiteral("El artículo ") + nombre + QStringLiteral(" con la clave: ") + clave;
            archivo = QStringLiteral("Error por clave mayor a 5 digitos en el artículo ") + nombre;
            break;
        default:
            linea1 = QStringLiteral(
                "No fue posible generar el cambio de precio de los articulos por la clave alfanumérica.");
            linea2 = QStringLiteral("El artículo ") + nombre + QStringLiteral(" con la clave: ") + clave;
            archivo = QStringLiteral("Error por la clave alfanumérica en el artículo ") + nombre;
            break;
    }
    pantalla(linea1);
    pantalla(linea2);
    bitacora_.GuardaLog(archivo);
    e.errores.append(LineaErrorClave(clave, nombre, pesado, precio, dias, tecla));
    e.correoPendiente = true;
    return false;
}

FinCiclo CicloEnvio::reportaResultado()
{
    const std::optional<QString> primera = LeePrimeraLinea(kResultados);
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
    mensajes_.Mensaje(caja, kAvisoDelSistema, Icono::Informacion);
    pantalla(linea);
    bitacora_.GuardaLog(linea);
    return FinCiclo::ErrorBascula;
}

}  // namespace zelvanto
