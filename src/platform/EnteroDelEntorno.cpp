/*
 * Reads an integer setting from the environment, sending malformed and out-of-range values to one
 * shared error.
 */
#include "platform/EnteroDelEntorno.h"

#include "platform/Conversiones.h"
#include "platform/Errores.h"

namespace zelvanto {

qint64 EnteroDelEntorno(const char* nombre, qint64 minimo, qint64 maximo, qint64 porOmision, const QString& unidad)
{
    // A variable set to an empty text does not count as unset: EnteroEstricto rejects it and the
    // error below is thrown. The default itself is returned without a range check.
    if (!qEnvironmentVariableIsSet(nombre)) {
        return porOmision;
    }
    const QString texto = qEnvironmentVariable(nombre);
    try {
        const qint64 valor = EnteroEstricto(texto);
        if (valor >= minimo && valor <= maximo) {
            return valor;
        }
    } catch (const ErrorConversion&) {
        // Said below, with the variable's name.
    }
    throw Error(QStringLiteral("%1 debe ser un número entero de %2 entre %3 y %4, no '%5'")
                    .arg(QLatin1String(nombre), unidad, QString::number(minimo), QString::number(maximo), texto),
                QLatin1String(nombre));
}

}  // namespace zelvanto
