#include "config/AjustesGuardados.h"

#include "config/AjustesCorreo.h"
#include "platform/ArchivoIni.h"
#include "platform/Proteccion.h"
#include "sesion/RegistroDvq.h"

#include <QFile>

namespace zelvanto {

namespace {

const QString kSeccion = QStringLiteral("servidor");
const QString kZelvanto = QStringLiteral("Zelvanto");
const QString kConfig = QStringLiteral("Config");

bool interruptor(RegistroDvq& registro, const QString& nombre)
{
    QString v;
    registro.LeeRegistro({}, kZelvanto, {}, nombre, v, true);
    return v == QStringLiteral("S");
}

}  // namespace

std::optional<AjustesServidor> LeeAjustesServidor(const QString& archivo, const CodigoAnsi& codigo,
                                                  const ClaveInstalacion& clave, const QString& passwordPorOmision)
{
    if (!QFile::exists(archivo)) {
        return std::nullopt;
    }
    const ArchivoIni ini(archivo, codigo);
    AjustesServidor a;
    a.usuario = ini.lee(kSeccion, QStringLiteral("usuario"), QStringLiteral("DVQ_SYNC_USER"));
    a.password = clave.recuperaDeBase64(ini.lee(kSeccion, QStringLiteral("passdb")));
    if (a.password.isEmpty()) {
        a.password = clave.recuperaDeBase64(ini.lee(kSeccion, QStringLiteral("password"), passwordPorOmision));
    }
    a.conexion = ini.lee(kSeccion, QStringLiteral("conexion"));
    a.empresa = ini.lee(kSeccion, QStringLiteral("db_empresa"));
    return a;
}

AjustesGuardados LeeAjustesGuardados(RegistroDvq& registro)
{
    AjustesGuardados a;
    // A read that failed has been shown; the load goes on with nothing stored, and the path reads
    // below say whether the company can be read at all.
    a.listaPrecio =
        registro.CargaValorDvqRegistro(QStringLiteral("Lista Precio"), kConfig, kZelvanto).value_or(QString());
    a.rolClave = registro.CargaValorDvqRegistro(QStringLiteral("Rol_clave"), kConfig, kZelvanto).value_or(QString());
    a.mostrarVentana = interruptor(registro, QStringLiteral("MostrarVentanaEnvios"));
    a.usarClasificadores = interruptor(registro, QStringLiteral("UsarClasificadores"));
    registro.LeeRegistro({}, kZelvanto, {}, QStringLiteral("FechaCadGlobal"), a.fechaCadGlobal, true);
    a.aplicar = interruptor(registro, QStringLiteral("Aplicar"));
    a.correo = LeeAjustesCorreo(registro);
    return a;
}

}  // namespace zelvanto
