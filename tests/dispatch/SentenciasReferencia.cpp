/*
 * Builds each SQL statement as a list of text lines, joined from shared pieces and from pieces
 * that depend on the mode. The flag chooses how an article is marked for sending: through a
 * classifier, or through the enviar_a_bascula field of libres_articulos. The duplicates statement
 * takes no parameters, while the article statement needs :rol, :ListaPrecios and :D bound before
 * it runs. The pieces only fit in the order used here, since each relies on the table aliases and
 * the open clause left by the one before.
 */
#include "dispatch/SentenciasReferencia.h"

// The article statements as the tool has always written them: the results of the statements the
// cycle runs are compared against these, row by row.
// Long statement lines are split across adjacent literals on purpose.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
namespace zelvanto::prueba {

namespace {

// Each array element becomes one line of the statement. Adjacent literals with no comma between
// them are a single element, so adding or dropping a comma changes how the lines split.
QStringList lineas(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l) {
        r.append(QString::fromUtf8(s));
    }
    return r;
}

// Stops after the joins so that the mode's own join can follow before the where clause. Later
// pieces use the aliases a, b and c set here.
QStringList inicioDuplicados()
{
    return lineas({"select count(*), a.articulo_id, b.nombre rol_clave, c.nombre articulo", "from claves_articulos  a",
                   "join roles_claves_articulos b on a.rol_clave_art_id = b.rol_clave_art_id",
                   "join articulos c on a.articulo_id = c.articulo_id"});
}

// The numbers are select positions: it groups by article id, role name and article name, then
// sorts by article name and role. With no stored role the subquery yields null and no row matches.
QStringList finDuplicados()
{
    return lineas({"where b.rol_clave_art_id=( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')",
                   "group by 2,3 ,4", "having count(*) > 1", "order by 4,3"});
}

// "and a.articulo_id not in (...)": the articles with two keys in the stored role, found through
// the mode's own join.
QStringList exclusionDuplicados(const QStringList& unionDelModo)
{
    // Continues an open where clause, so it must come after one. The count needs the name conteo
    // because it is a column of a derived table, and the final "))" closes that table and the "not
    // in" list. Rows are counted after the mode's join: an article with one key but two values of
    // the sending classifier gives 1 x 2 = 2 rows and is excluded too.
    return lineas({"and a.articulo_id not in", "( select articulo_id from",
                   "( select count(*) as conteo, a.articulo_id, b.nombre rol_clave, c.nombre articulo",
                   "from claves_articulos  a",
                   "join roles_claves_articulos b on a.rol_clave_art_id = b.rol_clave_art_id",
                   "join articulos c on a.articulo_id = c.articulo_id"}) +
           unionDelModo +
           lineas({"where b.rol_clave_art_id=( Select Valor from Dvq_Registro where Nombre= 'Rol_clave')",
                   "group by 2,3 ,4", "having count(*) > 1", "order by 4,3))"});
}

// The key is read by a scalar subquery, which fails if an article has two keys in role :rol;
// exclusionDuplicados keeps such articles out when :rol is the stored role. The last line ends
// without a comma, so each mode's columns begin with one.
QStringList inicioArticulos()
{
    return lineas({"SELECT (select  clave_articulo", "from claves_articulos c",
                   "join roles_claves_articulos r on r.rol_clave_art_id=c.rol_clave_art_id",
                   "where c.articulo_id=a.articulo_id", "and r.rol_clave_art_id = :rol),nombre,unidad_venta ,",
                   "(Select Precio1 from  Precios_Art(a.Articulo_ID,'S',:ListaPrecios,0,0,0,0))"});
}

}  // namespace

QStringList SentenciaDuplicadosReferencia(bool clasificadores)
{
    QStringList r = inicioDuplicados();
    // With classifiers, having any value of 'Enviar a Bascula' is enough; with the free field, the
    // value must be 'S'.
    if (clasificadores) {
        r += lineas({"join ELEMENTOS_CAT_CLASIF  ecc on a.articulo_id = ecc.elemento_id",
                     "Join clasificadores_cat_valores ccv on ccv.Valor_Clasif_id= ecc.valor_clasif_id and  "
                     "ccv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like 'Enviar a "
                     "Bascula')"});
    } else {
        r += lineas({"join libres_articulos d on c.articulo_id = d.articulo_id and d.enviar_a_bascula ='S'"});
    }
    return r + finDuplicados();
}

// Both modes return eight columns in the same order: key, name, unit, price, expiry days, quick
// key, the weighing value and article id. A column added to one branch has to be added to the
// other at the same position.
QStringList SentenciaArticulosReferencia(bool clasificadores)
{
    QStringList r = inicioArticulos();
    if (clasificadores) {
        // There is no quick key in this mode, so a literal '0' fills its column. There is no final
        // "order by" either, so the row order is whatever the plan gives.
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
            {"join ELEMENTOS_CAT_CLASIF  ecc on a.articulo_id = ecc.elemento_id",
             "Join clasificadores_cat_valores ccv on ccv.Valor_Clasif_id= ecc.valor_clasif_id and  "
             "ccv.clasificador_id=(Select Clasificador_Id from Clasificadores_cat where Nombre like 'Enviar a Bascula' "
             " "
             "or Nombre like 'ENVIAR A BASCULA'",
             "or Nombre like 'enviar a bascula')"}));
    } else {
        // Nulls are replaced in the select: 8 expiry days, quick key '0' and Pesado 'S'.
        r += lineas({",Coalesce(l.dias_de_caducidad,8) as DiasCaducidad,",
                     "case when l.tecla_rapida  is null then '0'  else l.tecla_rapida end tecla,",
                     "case when l.PESADO  is null then 'S'  else l.PESADO end Pesado,a.Articulo_ID",
                     "FROM articulos  a", "JOIN precios_articulos p on a.articulo_id = p.articulo_id",
                     "JOIN libres_articulos l on l.articulo_id = a.articulo_id", "WHERE  p.precio_empresa_id = :D",
                     "and l.enviar_a_bascula = 'S'", "and a.estatus = 'A'"});
        r += exclusionDuplicados(
            lineas({"join libres_articulos d on c.articulo_id = d.articulo_id and d.enviar_a_bascula ='S'"}));
        // Sorts by the stored column, not by the alias tecla, so a null key is not sorted as the
        // '0' it is shown as. The statement does not settle the order of articles with equal keys.
        r += lineas({"order by tecla_rapida"});
    }
    return r;
}

}  // namespace zelvanto::prueba
// NOLINTEND(bugprone-suspicious-missing-comma)
