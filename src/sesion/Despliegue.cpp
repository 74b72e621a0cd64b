/*
 * Reads and writes the per-installation settings in one section of an INI file. Each call builds
 * its own ArchivoIni from ruta_, so the object holds no copy of the values. Both passwords are
 * protected with clave_ when saved, but only passwordUsuario recovers the plain text when reading.
 */
#include "sesion/Despliegue.h"
#include "platform/Errores.h"

#include "platform/AjustesEquipo.h"
#include "platform/ArchivoIni.h"

#include <stdexcept>

namespace zelvanto {

namespace {
const QString kSeccion = QStringLiteral("despliegue");
const QString kPassword = QStringLiteral("password");
const QString kPassUsuario = QStringLiteral("passusuario");
const QString kSitioWeb = QStringLiteral("sitio_web");
const QString kSitioWebPorOmision = QStringLiteral("https://www.zelvanto.example");
constexpr int kLargoPassUsuario = 6;
}  // namespace

Despliegue Despliegue::delEntorno(const AjustesEquipo& equipo)
{
    // A variable that is set but empty counts as not set, and the default path is used.
    const QString ruta = qEnvironmentVariable("ZELVANTO_DESPLIEGUE");
    return {ruta.isEmpty() ? equipo.rutas.zelvanto(QStringLiteral("ZelvantoDespliegue.ini")) : ruta, equipo.clave,
            equipo.codigo};
}

Despliegue::Despliegue(QString ruta, ClaveInstalacion clave, const CodigoAnsi& codigo)
    : ruta_(std::move(ruta)), clave_(std::move(clave)), codigo_(&codigo)
{
}

QString Despliegue::passwordPorOmision() const
{
    // Returned just as stored, without going through clave_, so the caller must open it.
    return ArchivoIni(ruta_, *codigo_).lee(kSeccion, kPassword);
}

QString Despliegue::passwordUsuario() const
{
    const QString guardado = ArchivoIni(ruta_, *codigo_).lee(kSeccion, kPassUsuario);
    // A missing key and an empty value both end here, before recupera is called.
    if (guardado.isEmpty()) {
        throw Error(QStringLiteral("Falta la contraseña del usuario de la base de datos en %1").arg(ruta_), ruta_);
    }
    return clave_.recupera(guardado);
}

QString Despliegue::sitioWeb() const
{
    const QString sitio = ArchivoIni(ruta_, *codigo_).lee(kSeccion, kSitioWeb).trimmed();
    // Trimming comes first, so a value of blanks also gives the default address.
    return sitio.isEmpty() ? kSitioWebPorOmision : sitio;
}

void Despliegue::guardaPasswordPorOmision(const QString& plano) const
{
    ArchivoIni(ruta_, *codigo_).escribe(kSeccion, kPassword, clave_.protege(plano));
}

void Despliegue::guardaPasswordUsuario(const QString& plano) const
{
    // Checked before writing, so a wrong length leaves the stored password as it was. QString
    // counts UTF-16 units, so a character outside the basic plane counts as two.
    if (plano.size() != kLargoPassUsuario) {
        throw Error(QStringLiteral("La contraseña del usuario de la base de datos debe tener seis caracteres"));
    }
    ArchivoIni(ruta_, *codigo_).escribe(kSeccion, kPassUsuario, clave_.protege(plano));
}

}  // namespace zelvanto
