#include "platform/BibliotecaDinamica.h"

#include <QFile>

namespace zelvanto {

namespace {

quint32 Entero(const QByteArray& b, qsizetype en, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<quint8>(b.at(en + i));
    }
    return v;
}

}  // namespace

int BitsDeBiblioteca(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray cabecera = f.read(4096);
    if (cabecera.startsWith("\x7f"
                            "ELF") &&
        cabecera.size() > 4) {
        // EI_CLASS: 1 for 32 bits, 2 for 64.
        return cabecera.at(4) == 1 ? 32 : cabecera.at(4) == 2 ? 64 : 0;
    }
    // A DOS header whose e_lfanew leads to "PE\0\0" and the machine the file is for.
    if (!cabecera.startsWith("MZ") || cabecera.size() < 0x40) {
        return 0;
    }
    const auto pe = static_cast<qsizetype>(Entero(cabecera, 0x3C, 4));
    if (pe + 6 > cabecera.size() || cabecera.mid(pe, 4) != QByteArray("PE\0\0", 4)) {
        return 0;
    }
    switch (Entero(cabecera, pe + 4, 2)) {
        case 0x014C:  // i386
            return 32;
        case 0x8664:  // x86-64
        case 0xAA64:  // ARM64
            return 64;
        default:
            return 0;
    }
}

}  // namespace zelvanto
