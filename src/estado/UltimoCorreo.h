#pragma once

#include <QDateTime>
#include <QStringList>

namespace zelvanto {

class AlmacenLocal;

// The list of refused keys last mailed, kept as a fingerprint on the tool's store, so that sending
// only changes does not mail the same list with every change. Every failure throws Error.
class UltimoCorreo {
public:
    explicit UltimoCorreo(AlmacenLocal& almacen) : almacen_(almacen) {}

    // Whether `lineas` is the list last mailed.
    bool esIgual(const QStringList& lineas);
    void guarda(const QStringList& lineas, const QDateTime& momento);
    // No key is refused any more: a list that comes back is news again.
    void olvida();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
