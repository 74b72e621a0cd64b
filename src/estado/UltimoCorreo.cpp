/*
 * Remembers the last mailed list as one database row holding its SHA-256 and the time. Callers
 * compare with esIgual before mailing, and guarda replaces the row; after olvida no list matches.
 */
#include "estado/UltimoCorreo.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

#include <QCryptographicHash>

namespace zelvanto {

namespace {

// The order of the lines counts: the same keys in another order give another fingerprint.
QString HuellaDe(const QStringList& lineas)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(lineas.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

bool UltimoCorreo::esIgual(const QStringList& lineas)
{
    SentenciaSqlite q(almacen_.base(), "SELECT 1 FROM correo_enviado WHERE id = 1 AND huella = ?1");
    q.pon(1, HuellaDe(lineas));
    return q.paso();
}

void UltimoCorreo::guarda(const QStringList& lineas, const QDateTime& momento)
{
    // The fixed id makes a new list replace the row, provided id is the table's key.
    SentenciaSqlite q(almacen_.base(), "INSERT OR REPLACE INTO correo_enviado(id, huella, momento) VALUES (1, ?1, ?2)");
    q.pon(1, HuellaDe(lineas));
    q.pon(2, TextoMomento(momento));
    q.paso();
}

void UltimoCorreo::olvida()
{
    almacen_.base().ejecuta("DELETE FROM correo_enviado");
}

}  // namespace zelvanto
