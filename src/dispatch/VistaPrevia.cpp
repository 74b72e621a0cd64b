/*
 * Works out what the next send would carry, how that differs from the lines the record holds as
 * confirmed, and puts the result into words. CalculaVistaPrevia takes the confirmed lines first,
 * then reads the duplicated roles and the articles in one read-only transaction, building each
 * row's line as it goes. Only when every row is in does it compare by key, since a later row may
 * replace an earlier one. TextoVistaPrevia needs nothing but the finished VistaPrevia.
 */
#include "dispatch/VistaPrevia.h"

#include "db/Consulta.h"
#include "db/Transaccion.h"
#include "dispatch/ArmadoLineas.h"
#include "dispatch/ReglasClave.h"
#include "dispatch/SeleccionArticulos.h"
#include "estado/RegistroEnvios.h"
#include "platform/FormatosRegionales.h"
#include "sesion/Conexiones.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace zelvanto {

VistaPrevia CalculaVistaPrevia(Conexiones& c, const AjustesEnvio& ajustes, RegistroEnvios* registro,
                               const FormatosRegionales& formatos, const QDate& hoy)
{
    // Checked before the record or the database is touched, so a missing list costs no query.
    if (ajustes.listaGuardada.isEmpty()) {
        throw Error(QStringLiteral("No hay una lista de precios guardada: no hay envío que mostrar."));
    }
    VistaPrevia v;
    QHash<QString, QString> confirmadas;
    // Lines confirmed under another identity are no basis for comparison: confirmadas then stays
    // empty, which leaves cambios and salen empty too.
    if (registro != nullptr && registro->confirmado(ajustes.identidad())) {
        v.confirmado = true;
        confirmadas = registro->lineasConfirmadas();
    }
    // Its own transaction, read-only: nothing the preview does can reach the company's data.
    Transaccion lectura(c.LocalDB, QStringLiteral("TranVistaPrevia"), AccesoTransaccion::Lectura);
    lectura.inicia();
    {
        // The inner block ends this query before the article query starts on the same transaction.
        Consulta d(c.LocalDB, lectura, QStringLiteral("QueryDuplicadosVista"));
        d.ponSQL(SentenciaDuplicados(ajustes.clasificadores));
        for (d.ejecuta(); !d.eof(); d.siguiente()) {
            v.rolDuplicado.append(d.texto(3));
        }
    }
    Consulta q(c.LocalDB, lectura, QStringLiteral("QueryArticulosVista"));
    PreparaSeleccion(q, ajustes);
    ArmadoLineas armado(ajustes, formatos, hoy);
    // Each key's name and line, in the order the keys first came.
    std::vector<std::pair<QString, QString>> lineas;
    // Position in lineas by key: the vector keeps the order, the hash finds a repeat without a
    // search.
    QHash<QString, std::size_t> porClave;
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        const FilaArticulo f = LeeFilaArticulo(q);
        // Counts rows, not keys, so leidos equals aceptados plus the size of rechazados. Ten rows
        // with two refused and two accepted ones sharing a key give 8 accepted but only 7 lines to
        // compare.
        ++v.leidos;
        // The cycle would clear a repeated quick key; the preview only says what would go.
        const LineaArmada l = armado.arma(f);
        if (!l.aceptada()) {
            // A refused row never enters porClave. If its key was confirmed before and no accepted
            // row has it, the article shows up in salen as well as here.
            v.rechazados.push_back(
                {f.clave, f.nombre, TextosDeRechazo(l.resultado, f.clave, f.nombre, ajustes.nombreRol).motivo});
            continue;
        }
        ++v.aceptados;
        // As the record keeps it: the line less its action, by the padded key. A key met twice
        // keeps its last line, as a scale would.
        const QString contenido = l.contenido().toString();
        const QString clave = l.clave().toString();
        const auto visto = porClave.constFind(clave);
        if (visto == porClave.constEnd()) {
            porClave.insert(clave, lineas.size());
            lineas.push_back({f.nombre, contenido});
        } else {
            // Name and line are replaced together and the first position stays: rows A, B, A again
            // come out as the second A, then B.
            lineas[*visto] = {f.nombre, contenido};
        }
    }
    v.aplicar = ajustes.aplicar;
    for (auto k = confirmadas.cbegin(); k != confirmadas.cend(); ++k) {
        if (!porClave.contains(k.key())) {
            v.salen.push_back(k.key());
        }
    }
    // QHash gives its keys in no fixed order; sorting makes the list the same from one run to the
    // next.
    std::sort(v.salen.begin(), v.salen.end());
    for (const auto& [nombre, contenido] : lineas) {
        // Fields are cut at the bars, counting from 0: a line K|x|P|y gives key K and price P.
        // Field 0 has to match the key the record files the line under, or the article would pass
        // for new.
        const QString clave = contenido.section(u'|', 0, 0);
        const QString precio = contenido.section(u'|', 2, 2);
        const auto antes = confirmadas.constFind(clave);
        if (antes == confirmadas.constEnd()) {
            // The whole line is compared, not just the price, and a line equal to the confirmed
            // one goes in neither list.
            v.nuevos.push_back({clave, nombre, QString(), precio});
        } else if (*antes != contenido) {
            v.cambios.push_back({clave, nombre, antes->section(u'|', 2, 2), precio});
        }
    }
    return v;
}

// Builds the text from the counts down to the details, leaving out each section whose list is
// empty. The lists keep the order CalculaVistaPrevia gave them.
QStringList TextoVistaPrevia(const VistaPrevia& v)
{
    QStringList t;
    t << QStringLiteral("Vista previa del próximo envío (no se envió nada a las básculas):");
    t << QStringLiteral("%1 artículos leídos, %2 aceptados, %3 rechazados.")
             .arg(ConMiles(v.leidos), ConMiles(v.aceptados), ConMiles(static_cast<qint64>(v.rechazados.size())));
    if (v.confirmado) {
        t << QStringLiteral("Contra el último envío: %1 nuevos, %2 con cambios.")
                 .arg(ConMiles(static_cast<qint64>(v.nuevos.size())), ConMiles(static_cast<qint64>(v.cambios.size())));
        if (!v.salen.empty()) {
            // Both wordings use the same two places, the count and the joined keys, so a single
            // arg call fills whichever is chosen.
            t << (v.aplicar ? QStringLiteral(
                                  "%1 artículos ya no se envían: con \"Borrar y reinsertar artículos.\" el próximo "
                                  "envío es completo y los quita de todas las básculas: %2.")
                            : QStringLiteral("%1 artículos ya no se envían y siguen en las básculas: solo un envío con "
                                             "\"Borrar y reinsertar artículos.\" los quita: %2."))
                     .arg(ConMiles(static_cast<qint64>(v.salen.size())),
                          QStringList(v.salen.begin(), v.salen.end()).join(QStringLiteral(", ")));
        }
    } else {
        t << QStringLiteral(
            "No hay un envío anterior para esta empresa y lista de precios: el próximo envío lleva todos los "
            "artículos aceptados.");
    }
    if (!v.nuevos.empty()) {
        t << (v.confirmado ? QStringLiteral("Nuevos:") : QStringLiteral("Artículos que se enviarían:"));
        for (const ArticuloPrevisto& a : v.nuevos) {
            // The texts go in with one arg call, which fills all places at once: a name that
            // itself contains %3 is left as it is. Chained calls would fill it in.
            t << QStringLiteral("  %1 %2: %3").arg(a.clave, a.nombre, a.precio);
        }
    }
    if (!v.cambios.empty()) {
        t << QStringLiteral("Cambios:");
        for (const ArticuloPrevisto& a : v.cambios) {
            // Equal prices here mean that another field of the line changed; without the remark
            // the entry would look like no change at all.
            t << (a.precioAnterior == a.precio
                      ? QStringLiteral("  %1 %2: %3 (mismo precio, cambia otro dato)").arg(a.clave, a.nombre, a.precio)
                      : QStringLiteral("  %1 %2: %3 -> %4").arg(a.clave, a.nombre, a.precioAnterior, a.precio));
        }
    }
    if (!v.rechazados.empty()) {
        t << QStringLiteral("Rechazados:");
        for (const RechazoPrevisto& r : v.rechazados) {
            t << QStringLiteral("  %1 %2: %3")
                     .arg(r.clave.isEmpty() ? QStringLiteral("(sin clave)") : r.clave, r.nombre, r.motivo);
        }
    }
    for (const QString& nombre : v.rolDuplicado) {
        t << QStringLiteral("Rol de báscula duplicado en el artículo ") + nombre;
    }
    return t;
}

}  // namespace zelvanto
