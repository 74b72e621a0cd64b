/*
 * Moves the settings between their structs and two stores, the ini file and the settings tree, by
 * walking one table per store. Each row ties a key name to a member pointer, so one loop reaches
 * every field without naming it. Tree values pass through texto and pon, which convert switches to
 * and from "S" and "N", while lee picks the access by folder and fills in defaults. A new setting
 * therefore needs a field and a row, and the row's position fixes when it is saved.
 */
#include "config/AjustesGuardados.h"

#include "platform/ArchivoIni.h"
#include "platform/Proteccion.h"
#include "sesion/RegistroDvq.h"

#include <QFile>

#include <array>
#include <variant>

namespace zelvanto {

namespace {

const QString kSeccion = QStringLiteral("servidor");
const QString kZelvanto = QStringLiteral("Zelvanto");
const QString kConfig = QStringLiteral("Config");

// Every key of the tool: its name, where it lives, its default and how it is written, with the
// field that holds it. The readers and the writers below walk these tables; no key is spelled
// anywhere else.
enum class Forma { Texto, Interruptor, Protegida };

struct ClaveArchivo {
    const char* nombre;
    const char* porOmision;
    // Protegida is opened with the installation key on reading and protected again on writing;
    // other values pass as they stand.
    Forma forma;
    QString AjustesServidor::*campo;
};

// In the order the save writes them.
const std::array<ClaveArchivo, 4> kClavesArchivo = {{
    {"usuario", "DVQ_SYNC_USER", Forma::Texto, &AjustesServidor::usuario},
    {"conexion", "", Forma::Texto, &AjustesServidor::conexion},
    {"passdb", "", Forma::Protegida, &AjustesServidor::password},
    {"db_empresa", "", Forma::Texto, &AjustesServidor::empresa},
}};
// Read only, when "passdb" gives no password: Base64 of UTF-8, its default the deployment's.
const char* const kPasswordDeRespaldo = "password";

using CampoArbol = std::variant<QString AjustesGuardados::*, bool AjustesGuardados::*, QString AjustesCorreo::*>;

struct ClaveArbol {
    CarpetaArbol carpeta;
    const char* nombre;
    Forma forma;
    // The alternative held decides the conversion: a bool member travels as "S" or "N", and an
    // AjustesCorreo member is reached through AjustesGuardados::correo.
    CampoArbol campo;
    const char* porOmision = "";  // an empty value reads as this
};

// In the order the save writes them.
const std::array<ClaveArbol, 13> kClavesArbol = {{
    {CarpetaArbol::Config, "Lista Precio", Forma::Texto, &AjustesGuardados::listaPrecio},
    {CarpetaArbol::Config, "Rol_clave", Forma::Texto, &AjustesGuardados::rolClave},
    {CarpetaArbol::Zelvanto, "CorreoRem", Forma::Texto, &AjustesCorreo::remitente},
    // Kept protected, and so held by AjustesCorreo: whoever fills it protects it.
    {CarpetaArbol::Zelvanto, "Password", Forma::Texto, &AjustesCorreo::passwordGuardada},
    {CarpetaArbol::Zelvanto, "Host", Forma::Texto, &AjustesCorreo::host},
    {CarpetaArbol::Zelvanto, "Puerto", Forma::Texto, &AjustesCorreo::puerto},
    {CarpetaArbol::Zelvanto, "CorreoDes", Forma::Texto, &AjustesCorreo::destinos},
    {CarpetaArbol::Zelvanto, "MostrarVentanaEnvios", Forma::Interruptor, &AjustesGuardados::mostrarVentana},
    {CarpetaArbol::Zelvanto, "UsarClasificadores", Forma::Interruptor, &AjustesGuardados::usarClasificadores},
    {CarpetaArbol::Zelvanto, "FechaCadGlobal", Forma::Texto, &AjustesGuardados::fechaCadGlobal},
    {CarpetaArbol::Zelvanto, "Aplicar", Forma::Interruptor, &AjustesGuardados::aplicar},
    {CarpetaArbol::Zelvanto, "SoloCambios", Forma::Interruptor, &AjustesGuardados::soloCambios},
    {CarpetaArbol::Zelvanto, "EnvioCompletoHora", Forma::Texto, &AjustesGuardados::envioCompletoHora, "03:00"},
}};

// Merges one lambda per member type into a single callable, so std::visit picks the overload for
// the pointer held. A new alternative in CampoArbol without its own lambda fails to compile.
template <class... F>
struct Casos : F... {
    using F::operator()...;
};
// Spelled out: the clang that clang-tidy runs on does not deduce aggregates yet.
template <class... F>
Casos(F...) -> Casos<F...>;

// A field's value as the tree keeps it.
QString texto(const AjustesGuardados& a, const CampoArbol& campo)
{
    return std::visit(
        Casos{[&](QString AjustesGuardados::*c) { return a.*c; }, [&](bool AjustesGuardados::*c) { return SiNo(a.*c); },
              [&](QString AjustesCorreo::*c) { return a.correo.*c; }},
        campo);
}

// The inverse of texto. An empty value, as from a key that was just created, turns a switch off.
void pon(AjustesGuardados& a, const CampoArbol& campo, const QString& valor)
{
    std::visit(Casos{[&](QString AjustesGuardados::*c) { a.*c = valor; },
                     [&](bool AjustesGuardados::*c) { a.*c = EsSi(valor); },
                     [&](QString AjustesCorreo::*c) { a.correo.*c = valor; }},
               campo);
}

QString lee(RegistroDvq& registro, const ClaveArbol& k)
{
    const QString nombre = QString::fromUtf8(k.nombre);
    QString valor;
    if (k.carpeta == CarpetaArbol::Config) {
        // A named read that yields nothing becomes an empty string, and so takes the row's default
        // below.
        valor = registro.CargaValorDvqRegistro(nombre, kConfig, kZelvanto).value_or(QString());
    } else {
        registro.LeeRegistro({}, kZelvanto, {}, nombre, valor, true);
    }
    // Only emptiness brings in the default: an empty EnvioCompletoHora reads as "03:00", but
    // "25:99" is returned as stored and is only replaced when HoraEnvioCompleto parses it.
    return valor.isEmpty() ? QString::fromUtf8(k.porOmision) : valor;
}

}  // namespace

QTime HoraEnvioCompleto(const QString& valor)
{
    // Text that does not parse gives an invalid time, so "24:00" or an empty value ends as 03:00.
    const QTime hora = QTime::fromString(valor, QStringLiteral("HH:mm"));
    return hora.isValid() ? hora : QTime(3, 0);
}

bool EsSi(const QString& valor)
{
    // An exact comparison: a lower-case "s" counts as off.
    return valor == QStringLiteral("S");
}

QString SiNo(bool valor)
{
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

std::optional<AjustesServidor> LeeAjustesServidor(const QString& archivo, const CodigoAnsi& codigo,
                                                  const ClaveInstalacion& clave, const QString& passwordPorOmision)
{
    // Keeps "no file" apart from "a file with missing keys": the first gives no settings at all,
    // the second gives settings filled from the defaults.
    if (!QFile::exists(archivo)) {
        return std::nullopt;
    }
    const ArchivoIni ini(archivo, codigo);
    AjustesServidor a;
    for (const ClaveArchivo& k : kClavesArchivo) {
        const QString valor = ini.lee(kSeccion, QString::fromUtf8(k.nombre), QString::fromUtf8(k.porOmision));
        a.*k.campo = k.forma == Forma::Protegida ? clave.recuperaDeBase64(valor) : valor;
    }
    // Tested after opening, so a "passdb" that is absent and one that opens to nothing both end
    // here. The deployment's default goes through recuperaDeBase64 too, so the caller must pass it
    // encoded, not as plain text.
    if (a.password.isEmpty()) {
        a.password =
            clave.recuperaDeBase64(ini.lee(kSeccion, QString::fromUtf8(kPasswordDeRespaldo), passwordPorOmision));
    }
    return a;
}

// Changes only the image held by ini; the caller still has to save it. The fallback key "password"
// is not among the rows, so it is never written here.
void PonAjustesServidor(ArchivoIni& ini, const AjustesServidor& a, const ClaveInstalacion& clave)
{
    for (const ClaveArchivo& k : kClavesArchivo) {
        const QString& valor = a.*k.campo;
        ini.ponValor(kSeccion, QString::fromUtf8(k.nombre), k.forma == Forma::Protegida ? clave.protege(valor) : valor);
    }
}

AjustesGuardados LeeAjustesGuardados(RegistroDvq& registro)
{
    AjustesGuardados a;
    for (const ClaveArbol& k : kClavesArbol) {
        pon(a, k.campo, lee(registro, k));
    }
    return a;
}

AjustesCorreo LeeAjustesCorreo(RegistroDvq& registro)
{
    AjustesGuardados a;
    for (const ClaveArbol& k : kClavesArbol) {
        // Skips the other rows before reading them, so fetching the e-mail settings neither reads
        // nor creates the switches or the Config keys.
        if (std::holds_alternative<QString AjustesCorreo::*>(k.campo)) {
            pon(a, k.campo, lee(registro, k));
        }
    }
    return a.correo;
}

// Handles one folder per call, so a complete save takes one call for Config and another for
// Zelvanto. If a store throws midway, the later rows are not written.
void GuardaAjustesGuardados(RegistroDvq& registro, const AjustesGuardados& a, CarpetaArbol carpeta)
{
    for (const ClaveArbol& k : kClavesArbol) {
        if (k.carpeta != carpeta) {
            continue;
        }
        const QString nombre = QString::fromUtf8(k.nombre);
        // A local copy, because LeeRegistro takes a variable it can also write to, while the
        // settings here are const.
        QString valor = texto(a, k.campo);
        if (carpeta == CarpetaArbol::Config) {
            registro.GuardaValor(valor, nombre, kConfig, kZelvanto);
        } else {
            // The final false turns the call that lee uses for reading into a store of valor.
            registro.LeeRegistro({}, kZelvanto, {}, nombre, valor, false);
        }
    }
}

}  // namespace zelvanto
