#include "dispatch/ArchivoIntercambio.h"

#include "platform/CodigoAnsi.h"
#include "platform/EscrituraPosix.h"

#include <QFile>

namespace zelvanto {

void AgregaLinea(QByteArray& bytes, const QString& linea)
{
    CodigoAnsi::delSistema().codificaEn(bytes, linea);
    bytes += "\r\n";
}

void GuardaLineas(const QString& ruta, const QStringList& lineas)
{
    QByteArray bytes;
    for (const QString& l : lineas) {
        AgregaLinea(bytes, l);
    }
    EscribeAtomico(ruta, bytes);
}

std::optional<QString> LeePrimeraLinea(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray linea = f.readLine();
    while (linea.endsWith('\n') || linea.endsWith('\r')) {
        linea.chop(1);
    }
    const qsizetype cr = linea.indexOf('\r');
    if (cr >= 0) {
        linea.truncate(cr);
    }
    return CodigoAnsi::delSistema().decodifica(linea);
}

}  // namespace zelvanto
