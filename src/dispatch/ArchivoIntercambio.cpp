#include "dispatch/ArchivoIntercambio.h"

#include "platform/CodigoAnsi.h"
#include "platform/EscrituraPosix.h"

#include <QFile>

namespace zelvanto {

void GuardaLineas(const QString& ruta, const QStringList& lineas)
{
    QByteArray bytes;
    const CodigoAnsi& codigo = CodigoAnsi::delSistema();
    for (const QString& l : lineas) {
        bytes += codigo.codifica(l);
        bytes += "\r\n";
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
