/*
 * Turns the state, origin, ending and mail enumerations into short codes and back, and works out a
 * scale's next state from its last answer. Each enumeration has one table that serves both
 * directions, so a code written by one function is read by its pair. The wordings for people are
 * kept apart in their own switches and have no way back.
 */
#include "estado/ValoresEstado.h"

#include <array>
#include <utility>

namespace zelvanto {

namespace {

// Walks the table in order and returns a null string for a value it does not list, so a new
// enumerator needs its row here as well.
template <typename T, std::size_t N>
QString CodigoEn(const std::array<std::pair<T, const char*>, N>& tabla, T valor)
{
    for (const auto& [v, codigo] : tabla) {
        if (v == valor) {
            return QLatin1String(codigo);
        }
    }
    return {};
}

// The match is exact, case included: "OK" gives a state, "ok" gives none. An unknown code is no
// error here; the caller must handle the empty optional.
template <typename T, std::size_t N>
std::optional<T> ValorEn(const std::array<std::pair<T, const char*>, N>& tabla, const QString& codigo)
{
    for (const auto& [v, texto] : tabla) {
        if (codigo == QLatin1String(texto)) {
            return v;
        }
    }
    return std::nullopt;
}

// The size is written by hand. Too small a number does not compile, but too large a one does, and
// leaves zeroed pairs with a null text at the end.
constexpr std::array<std::pair<EstadoBascula, const char*>, 7> kEstados{{
    {EstadoBascula::Ok, "OK"},
    {EstadoBascula::Rechazada, "RECHAZADA"},
    {EstadoBascula::SinConexion, "SIN_CONEXION"},
    {EstadoBascula::SinRespuesta, "SIN_RESPUESTA"},
    {EstadoBascula::ErrorRespuesta, "ERROR"},
    {EstadoBascula::NoValida, "NO_VALIDA"},
    {EstadoBascula::Fallida, "FALLIDA"},
}};

// Renaming a code makes any text already written with the old one unreadable to `OrigenDeCodigo`;
// the wording for people can change freely.
constexpr std::array<std::pair<OrigenCiclo, const char*>, 8> kOrigenes{{
    {OrigenCiclo::CambioPrecio, "cambio_precio"},
    {OrigenCiclo::Recuperacion, "recuperacion"},
    {OrigenCiclo::Inicio, "inicio"},
    {OrigenCiclo::Boton, "boton"},
    {OrigenCiclo::Diario, "diario"},
    {OrigenCiclo::Orden, "orden"},
    {OrigenCiclo::PuestaAlDia, "puesta_al_dia"},
    {OrigenCiclo::Configuracion, "configuracion"},
}};

constexpr std::array<std::pair<FinCiclo, const char*>, 6> kFines{{
    {FinCiclo::SinLista, "sin_lista"},
    {FinCiclo::SinArticulos, "sin_articulos"},
    {FinCiclo::Terminado, "terminado"},
    {FinCiclo::SinCambios, "sin_cambios"},
    {FinCiclo::ErrorBascula, "error_bascula"},
    {FinCiclo::Fallo, "fallo"},
}};

constexpr std::array<std::pair<FinCorreo, const char*>, 5> kCorreos{{
    {FinCorreo::NoHizoFalta, "no_hizo_falta"},
    {FinCorreo::Enviado, "enviado"},
    {FinCorreo::Fallido, "fallido"},
    {FinCorreo::SinCorreo, "sin_correo"},
    {FinCorreo::Repetido, "repetido"},
}};

}  // namespace

// Starts from the earlier state, so whatever the answer does not touch carries over: a failing
// scale keeps its last success and its item count. The function stores nothing; with no earlier
// state it starts from a default one.
EstadoDeBascula Siguiente(const std::optional<EstadoDeBascula>& antes, const ResultadoBascula& r,
                          const QDateTime& momento)
{
    EstadoDeBascula b = antes.value_or(EstadoDeBascula{});
    b.direccion = r.direccion();
    // An answer without an entry name keeps the name already known.
    if (!r.entrada.isEmpty()) {
        b.entrada = r.entrada;
    }
    b.estado = r.estado;
    b.ultimoIntento = momento;
    if (r.estado == EstadoBascula::Ok) {
        b.ultimoExito = momento;
        b.fallaDesde = QDateTime();
        b.fallosSeguidos = 0;
        b.ultimoError.clear();
        // A good answer that gives no count leaves the last known one in place.
        if (r.articulos) {
            b.articulos = r.articulos;
        }
    } else {
        // Only the first failure in a row sets the start. Failures at 10:42 and 10:47 give 2
        // attempts since 10:42, even if their kinds differ; a good answer then clears both, and
        // the next failure starts a new run.
        if (b.fallosSeguidos == 0) {
            b.fallaDesde = momento;
        }
        ++b.fallosSeguidos;
        b.ultimoError = r.detalle;
    }
    return b;
}

// Covers only the two failures of the connection itself; `SinRespuesta` is left out.
bool NoConecto(EstadoBascula estado)
{
    return estado == EstadoBascula::Rechazada || estado == EstadoBascula::SinConexion;
}

QString CodigoDeEstado(EstadoBascula estado)
{
    return CodigoEn(kEstados, estado);
}

std::optional<EstadoBascula> EstadoDeCodigo(const QString& codigo)
{
    return ValorEn(kEstados, codigo);
}

// Having nothing to send is a success too: no items or no changes count as good, while a missing
// price list, a scale error or a failure do not.
bool CicloRegistrado::exitoso() const
{
    return fin == FinCiclo::Terminado || fin == FinCiclo::SinCambios || fin == FinCiclo::SinArticulos;
}

QString CodigoDeOrigen(OrigenCiclo origen)
{
    return CodigoEn(kOrigenes, origen);
}

std::optional<OrigenCiclo> OrigenDeCodigo(const QString& codigo)
{
    return ValorEn(kOrigenes, codigo);
}

QString CodigoDeFin(FinCiclo fin)
{
    return CodigoEn(kFines, fin);
}

std::optional<FinCiclo> FinDeCodigo(const QString& codigo)
{
    return ValorEn(kFines, codigo);
}

QString CodigoDeCorreo(FinCorreo correo)
{
    return CodigoEn(kCorreos, correo);
}

std::optional<FinCorreo> CorreoDeCodigo(const QString& codigo)
{
    return ValorEn(kCorreos, codigo);
}

QString NombreDeOrigen(OrigenCiclo origen)
{
    switch (origen) {
        case OrigenCiclo::CambioPrecio:
            return QStringLiteral("cambio de precio");
        case OrigenCiclo::Recuperacion:
            return QStringLiteral("escucha restablecida");
        case OrigenCiclo::Inicio:
            return QStringLiteral("arranque");
        case OrigenCiclo::Boton:
            return QStringLiteral("botón Enviar precios");
        case OrigenCiclo::Diario:
            return QStringLiteral("envío completo diario");
        case OrigenCiclo::Orden:
            return QStringLiteral("orden --enviar");
        case OrigenCiclo::PuestaAlDia:
            return QStringLiteral("báscula puesta al día");
        case OrigenCiclo::Configuracion:
            return QStringLiteral("configuración guardada");
    }
    return {};
}

// These are not the codes of `kFines`: `Fallo` reads "falló" here and "fallo" there, so this text
// must not be given to `FinDeCodigo`.
QString NombreDeFin(FinCiclo fin)
{
    switch (fin) {
        case FinCiclo::SinLista:
            return QStringLiteral("sin lista de precios");
        case FinCiclo::SinArticulos:
            return QStringLiteral("sin artículos");
        case FinCiclo::Terminado:
            return QStringLiteral("terminado");
        case FinCiclo::SinCambios:
            return QStringLiteral("sin cambios");
        case FinCiclo::ErrorBascula:
            return QStringLiteral("error de básculas");
        case FinCiclo::Fallo:
            return QStringLiteral("falló");
    }
    return {};
}

}  // namespace zelvanto
