#include "dispatch/ArmadoLineas.h"

#include "dispatch/LineaArticulo.h"
#include "platform/Conversiones.h"
#include "platform/Errores.h"

#include <utility>

namespace zelvanto {

QStringView LineaArmada::contenido() const
{
    // Cut by hand: section() splits the whole line, and this runs for every article of a cycle.
    const qsizetype accion = linea.indexOf(u'|');
    return accion < 0 ? QStringView() : QStringView(linea).sliced(accion + 1);
}

QStringView LineaArmada::clave() const
{
    const QStringView c = contenido();
    const qsizetype fin = c.indexOf(u'|');
    return fin < 0 ? c : c.first(fin);
}

ArmadoLineas::ArmadoLineas(const AjustesEnvio& ajustes, FormatosRegionales formatos, const QDate& hoy)
    : ajustes_(ajustes), formatos_(std::move(formatos)), hoy_(hoy)
{
    try {
        diasGlobal_ = ajustes.fechaCadGlobal.isEmpty() ? 0 : EnteroEstricto(ajustes.fechaCadGlobal);
    } catch (const ErrorConversion&) {
        // Said by the row that needs it.
    }
}

LineaArmada ArmadoLineas::arma(const FilaArticulo& f)
{
    LineaArmada r;
    r.resultado = ClasificaClave(f.clave);
    if (!r.aceptada()) {
        return r;
    }
    // The quick key of the accepted row before, repeated; "0" is no quick key at all.
    r.teclaRepetida = f.teclaTexto == teclaAnterior_ && f.teclaTexto != QStringLiteral("0");
    teclaAnterior_ = f.teclaTexto;
    qint64 dias = f.dias();
    if (ajustes_.clasificadores && dias == 0) {
        // The setting read again only to throw its own error.
        dias = diasGlobal_ ? *diasGlobal_ : EnteroEstricto(ajustes_.fechaCadGlobal);
    }
    ArticuloBascula a;
    a.clave = f.clave;
    a.nombre = f.nombre;
    a.pesado = BanderaPeso(f.pesado);
    a.tecla = r.teclaRepetida ? Dinero() : f.tecla;
    a.precio = f.precio;
    a.diasCaducidad = dias;
    auto fecha = caducidades_.constFind(dias);
    if (fecha == caducidades_.constEnd()) {
        fecha = caducidades_.insert(dias, formatos_.fechaCortaDe(FechaCaducidad(hoy_, dias)));
    }
    r.linea = AgregaArticulo(a, ajustes_.aplicar, *fecha);
    return r;
}

}  // namespace zelvanto
