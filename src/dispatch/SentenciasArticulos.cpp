#include "dispatch/SentenciasArticulos.h"

#include "db/Consulta.h"
#include "platform/Errores.h"

// Long statement lines are split across adjacent literals on purpose.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
namespace zelvanto {

namespace {

QStringList lineas(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l) {
        r.append(QString::fromUtf8(s));
    }
    return r;
}

QStringList inicioDuplicados()
{
    return lineas({"select count(*), a.articulo_id, b.nombre rol_clave, c.nombre articulo", "from claves_articulos  a",
                   "join roles_claves_articulos b on a.rol_clave_art_id = b.rol_clave_art_id",
                   "join articulos c on a.articulo_id = c.articulo_id"});
}

QStringList finDuplicados()
{
    return lineas({"where b.rol_clave_art_id=( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')",
                   "group by 2,3 ,4", "having count(*) > 1", "order by 4,3"});
}

// The articles with two or more keys in the stored role, reached through the mode's own join, are
// left out. Counted per article in a correlated subquery, so that the work follows the rows: the
// role's join is written "+ 0", which keeps the role's foreign-key index (whose statistics a company
// that grew after its creation never had computed) out of a plan that already has the article. The
// article and its free fields are the outer row's own (one row each), so only what multiplies the
// count is joined again.
QStringList exclusionDuplicados(const QStringList& unionDelModo)
{
    return lineas({"and (select count(*)", "from claves_articulos k",
                   "join roles_claves_articulos kr on kr.rol_clave_art_id = k.rol_clave_art_id + 0"}) +
           unionDelModo +
           lineas({"where k.articulo_id = a.articulo_id",
                   "and kr.rol_clave_art_id=( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')) < 2"});
}

// The article's key in the role: one row at most, found from the article, never from the role.
QStringList inicioArticulos()
{
    return lineas({"SELECT (select  clave_articulo", "from claves_articulos c",
                   "join roles_claves_articulos r on r.rol_clave_art_id=c.rol_clave_art_id + 0",
                   "where c.articulo_id=a.articulo_id", "and r.rol_clave_art_id = :rol),nombre,unidad_venta ,",
                   "(Select Precio1 from  Precios_Art(a.Articulo_ID,'S',:ListaPrecios,0,0,0,0))"});
}

}  // namespace

QStringList SentenciaDuplicados(bool clasificadores)
{
    if (clasificadores) {
        // Each value of the sending classifier multiplies an article's count, so the join is counted
        // as it stands.
        return inicioDuplicados() +
               lineas({"join ELEMENTOS_CAT_CLASIF  ecc on a.articulo_id = ecc.elemento_id",
                       "Join clasificadores_cat_valores ccv on ccv.Valor_Clasif_id= ecc.valor_clasif_id and  "
                       "ccv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like "
                       "'Enviar a Bascula')"}) +
               finDuplicados();
    }
    // An article has at most one row of free fields, so its count is its keys in the role. They are
    // counted first, along the article index, and only the few articles with two or more are
    // joined: outer joins, because an inner join makes the server test the count after joining
    // every article.
    return lineas({"select d.conteo, d.articulo_id, b.nombre rol_clave, c.nombre articulo",
                   "from (select count(*) conteo, k.articulo_id from claves_articulos k",
                   "where k.rol_clave_art_id + 0 = ( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')",
                   "group by 2 having count(*) > 1) d", "left join articulos c on c.articulo_id = d.articulo_id",
                   "left join libres_articulos l on l.articulo_id = d.articulo_id",
                   "left join roles_claves_articulos b",
                   "on b.rol_clave_art_id = ( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')",
                   "where c.articulo_id is not null and l.enviar_a_bascula = 'S' and b.rol_clave_art_id is not null",
                   "order by 4,3"});
}

QStringList SentenciaArticulos(bool clasificadores)
{
    QStringList r = inicioArticulos();
    if (clasificadores) {
        r += lineas(
            {",(Select first 1 valor", "from  clasificadores_cat_valores cvv",
             "join ELEMENTOS_CAT_CLASIF  ecc on ecc.valor_clasif_id=cvv.valor_clasif_id",
             "Where cvv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like 'Dias de "
             "caducidad' or Nombre like 'DIAS DE CADUCIDAD' or Nombre like 'dias de caducidad' )",
             "and ecc.elemento_id=a.articulo_id)", "as DiasCaducidad,", "'0',", "ccv.valor,a.Articulo_ID",
             "FROM articulos  a", "JOIN precios_articulos p on a.articulo_id = p.articulo_id",
             "JOIN ELEMENTOS_CAT_CLASIF  ecc on a.articulo_id = ecc.elemento_id",
             "JOIN clasificadores_cat_valores ccv on ccv.Valor_Clasif_id= ecc.valor_clasif_id and  "
             "ccv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like 'Enviar a Bascula' "
             "or Nombre like 'ENVIAR A BASCULA'",
             "or Nombre like 'enviar a bascula')", "WHERE  p.precio_empresa_id = :D", "and a.estatus = 'A'"});
        r += exclusionDuplicados(lineas(
            {"join ELEMENTOS_CAT_CLASIF ke on ke.elemento_id = k.articulo_id",
             "join clasificadores_cat_valores kv on kv.valor_clasif_id = ke.valor_clasif_id and "
             "kv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like 'Enviar a Bascula' "
             "or Nombre like 'ENVIAR A BASCULA'",
             "or Nombre like 'enviar a bascula')"}));
    } else {
        r += lineas({",Coalesce(l.dias_de_caducidad,8) as DiasCaducidad,",
                     "case when l.tecla_rapida  is null then '0'  else l.tecla_rapida end tecla,",
                     "case when l.PESADO  is null then 'S'  else l.PESADO end Pesado,a.Articulo_ID",
                     "FROM articulos  a", "JOIN precios_articulos p on a.articulo_id = p.articulo_id",
                     "JOIN libres_articulos l on l.articulo_id = a.articulo_id", "WHERE  p.precio_empresa_id = :D",
                     "and l.enviar_a_bascula = 'S'", "and a.estatus = 'A'"});
        r += exclusionDuplicados({});
        r += lineas({"order by tecla_rapida"});
    }
    return r;
}

QStringList SentenciaBorraTecla()
{
    return lineas({"Update Libres_Articulos", "Set tecla_rapida=0", "Where Articulo_ID=:ID"});
}

qint64 FilaArticulo::dias() const
{
    if (!dias_) {
        throw ErrorConversion(errorDias_);
    }
    return *dias_;
}

FilaArticulo LeeFilaArticulo(const Consulta& q)
{
    enum : int { kClave, kNombre, kUnidad, kPrecio, kDias, kTecla, kPesado, kArticuloId };
    FilaArticulo f;
    f.clave = q.texto(kClave);
    f.nombre = q.texto(kNombre);
    f.precio = q.dinero(kPrecio);
    f.diasTexto = q.texto(kDias);
    f.teclaTexto = q.texto(kTecla);
    f.tecla = q.dinero(kTecla);
    f.pesado = q.texto(kPesado);
    f.articuloId = q.entero(kArticuloId);
    try {
        f.dias_ = q.entero(kDias);
    } catch (const ErrorConversion& e) {
        f.errorDias_ = TextoDeError(e);
    }
    return f;
}

}  // namespace zelvanto
// NOLINTEND(bugprone-suspicious-missing-comma)
