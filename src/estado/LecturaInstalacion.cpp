/*
 * Gathers what the store knows of an installation into one LecturaEstado, then judges a scale from
 * that reading alone. The queries share a snapshot and build on each other: the scales give the
 * addresses to look up, and the sends under way are gathered before the scales behind are listed.
 * The judging functions touch no store, so callers holding the same reading reach the same
 * verdict.
 */
#include "estado/LecturaInstalacion.h"

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "estado/TextosBasculas.h"
#include "platform/ProcesoVivo.h"
#include "platform/Sqlite.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace zelvanto {

LecturaEstado LeeEstadoInstalacion(AlmacenLocal& almacen)
{
    LecturaEstado l;
    {
        // One view of the store: a cycle that records meanwhile is seen whole or not at all.
        const InstantaneaSqlite vista(almacen.base());
        l.basculas = EstadosBasculas(almacen).basculas();
        l.ultimoCiclo = HistorialCiclos(almacen).ultimo();
        // Judged by a process alive that listens, else one alive, else the last one heard of.
        const std::vector<EstadoEscucha> escuchas = RegistroEscucha(almacen).todas();
        // The first match stays, since a filled `escucha` blocks later ones: the second pass
        // counts only when no living process listens.
        for (const bool soloEscuchando : {true, false}) {
            for (const EstadoEscucha& e : escuchas) {
                if (!l.escucha && (e.escuchando || !soloEscuchando) && ProcesoVivo(e.proceso)) {
                    l.escucha = e;
                    l.procesoEscuchaVivo = true;
                }
            }
        }
        // `procesoEscuchaVivo` stays false here, which tells this leftover entry from a living
        // process.
        if (!l.escucha && !escuchas.empty()) {
            l.escucha = escuchas.front();
        }
        std::vector<QString> direcciones;
        for (const EstadoDeBascula& b : l.basculas) {
            direcciones.push_back(b.direccion);
        }
        const RegistroEnvios::Debidas debidas = RegistroEnvios(almacen).debidasDelRegistro(direcciones);
        {
            // A send of an older generation than the record's does not count: its scale would
            // still lack the newest lines.
            SentenciaSqlite q(almacen.base(), "SELECT direccion, proceso FROM envio_en_curso WHERE generacion >= ?1");
            q.pon(1, debidas.generacion);
            while (q.paso()) {
                if (ProcesoVivo(q.entero(1))) {
                    l.recibiendo.insert(q.texto(0));
                }
            }
        }
        for (const RegistroEnvios::Debida& d : debidas.basculas) {
            if (!l.recibiendo.contains(d.direccion)) {
                l.sinLoUltimo.push_back(d.direccion);
            }
        }
        SentenciaSqlite n(almacen.base(), "SELECT count(*) FROM envio_confirmado");
        // An empty record leaves the count unset, so no scale can be judged to have fewer items
        // than it.
        if (n.paso() && n.entero(0) > 0) {
            l.lineasRegistro = n.entero(0);
        }
        SentenciaSqlite c(almacen.base(), "SELECT direccion, corta FROM entrega WHERE corta IS NOT NULL");
        while (c.paso()) {
            l.cortas.insert(c.texto(0), c.entero(1));
        }
    }
    const QStorageInfo disco(QFileInfo(almacen.ruta()).absolutePath());
    if (disco.isValid()) {
        l.libreBytes = disco.bytesAvailable();
    }
    return l;
}

// The first rule that matches wins, so the order matters: a failed send hides everything else, and
// a send under way hides what the scale still lacks.
JuicioBascula JuzgaBascula(const LecturaEstado& l, const EstadoDeBascula& b)
{
    if (b.estado != EstadoBascula::Ok) {
        return JuicioBascula::Falla;
    }
    if (l.recibiendo.contains(b.direccion)) {
        return JuicioBascula::Recibiendo;
    }
    // With `corta` 480, a scale reporting 480 or more, or no count, is NoLeCaben; one reporting
    // 470 has lost items since and goes on to the next rule.
    if (l.cortas.contains(b.direccion) && (!b.articulos || *b.articulos >= l.cortas.value(b.direccion))) {
        return JuicioBascula::NoLeCaben;
    }
    if (b.articulos && l.lineasRegistro && *b.articulos < *l.lineasRegistro) {
        return JuicioBascula::TieneMenos;
    }
    if (std::find(l.sinLoUltimo.begin(), l.sinLoUltimo.end(), b.direccion) != l.sinLoUltimo.end()) {
        return JuicioBascula::LeFalta;
    }
    return JuicioBascula::AlDia;
}

bool BienJuzgada(JuicioBascula juicio)
{
    return juicio == JuicioBascula::AlDia || juicio == JuicioBascula::Recibiendo;
}

// AlDia and Falla have no words of their own here: they take those of the state of the last send.
QString NombreDeJuicio(JuicioBascula juicio, const EstadoDeBascula& b)
{
    switch (juicio) {
        case JuicioBascula::Recibiendo:
            return QStringLiteral("recibiendo lo último");
        case JuicioBascula::LeFalta:
            return QStringLiteral("le falta lo último");
        case JuicioBascula::TieneMenos:
            return QStringLiteral("tiene menos artículos");
        case JuicioBascula::NoLeCaben:
            return QStringLiteral("tiene menos artículos tras un envío completo");
        case JuicioBascula::AlDia:
        case JuicioBascula::Falla:
            break;
    }
    return NombreDeEstado(b.estado);
}

}  // namespace zelvanto
