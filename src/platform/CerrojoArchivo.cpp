/*
 * Keeps the state of a file lock, leaving the system's part to the static helpers. The first
 * toma() opens the file, and suelta() gives up the lock without closing it, so a later toma()
 * reuses the open file.
 */
#include "platform/CerrojoArchivo.h"

#include <QFile>

namespace zelvanto {

CerrojoArchivo::CerrojoArchivo(QString ruta, bool anotaDueno) : ruta_(std::move(ruta)), anota_(anotaDueno) {}

CerrojoArchivo::~CerrojoArchivo() = default;

bool CerrojoArchivo::toma()
{
    if (tomado_) {
        return true;
    }
    if (!abierto_) {
        abierto_ = abre(ruta_);
    }
    if (!bloquea(*abierto_, ruta_)) {
        return false;
    }
    tomado_ = true;
    if (anota_) {
        // Who holds it, for the messages of the others.
        anotaDueno(*abierto_);
    }
    return true;
}

void CerrojoArchivo::suelta()
{
    if (tomado_) {
        desbloquea(*abierto_);
        tomado_ = false;
    }
}

qint64 CerrojoArchivo::dueno() const
{
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Text that is no number gives 0 too, like a file that cannot be opened.
    return f.readLine(32).trimmed().toLongLong();
}

}  // namespace zelvanto
