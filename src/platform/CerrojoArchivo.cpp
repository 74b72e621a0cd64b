#include "platform/CerrojoArchivo.h"

#include <QFile>

namespace zelvanto {

qint64 CerrojoArchivo::dueno() const
{
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return f.readLine(32).trimmed().toLongLong();
}

}  // namespace zelvanto
