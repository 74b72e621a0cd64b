// The article statements the cycle runs return what the original text returns, row by row and in
// the same order, errors included, on companies whose index statistics are stale (foreign keys made
// before their rows, as in a company that grew since its creation) or up to date.

#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/FbError.h"
#include "db/Transaccion.h"
#include "dispatch/SentenciasArticulos.h"
#include "fixtures/BaseMicrosip.h"
#include "fixtures/SentenciasReferencia.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Every row as its columns' texts, or the error that ended the statement.
QStringList filas(const QString& ruta, const QStringList& sentencia, qint64 rol = -1)
{
    Conexion c(QStringLiteral("sentencias"), CodigoDePrueba());
    c.baseDatos = ruta;
    c.parametros = {QStringLiteral("user_name=SYSDBA")};
    c.abre();
    Transaccion t(c);
    t.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
    t.inicia();
    Consulta q(c, t);
    QStringList r;
    try {
        q.ponSQL(sentencia);
        if (rol >= 0) {
            q.ponEntero(QStringLiteral("rol"), rol);
            q.ponEntero(QStringLiteral("ListaPrecios"), 42);
            q.ponEntero(QStringLiteral("D"), 42);
        }
        for (q.ejecuta(); !q.eof(); q.siguiente()) {
            QStringList columnas;
            for (int i = 0; i < q.numColumnas(); ++i) {
                columnas.append(q.esNulo(i) ? QStringLiteral("<null>") : q.texto(i));
            }
            r.append(columnas.join(u'|'));
        }
    } catch (const FbError& e) {
        r.append(QStringLiteral("error: ") + e.mensaje());
    }
    return r;
}

struct Variante {
    const char* nombre;
    const char* script;  // what the company has besides the fixture's articles
};

}  // namespace

TEST(Sentencias, LasDelCicloDevuelvenLoMismoQueLasOriginales)
{
    const Variante variantes[] = {
        {"tal cual", ""},
        // A second key in the stored role for an article that had one.
        {"clave duplicada",
         "INSERT INTO CLAVES_ARTICULOS VALUES (-1, '55', 100003, (SELECT ROL_CLAVE_ART_ID FROM "
         "ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula'));"},
        // Three keys for one article, two for another, and two for an article not sent.
        {"varias claves duplicadas",
         "INSERT INTO CLAVES_ARTICULOS SELECT -100 - K.ARTICULO_ID, 'D' || K.ARTICULO_ID, K.ARTICULO_ID, "
         "K.ROL_CLAVE_ART_ID FROM CLAVES_ARTICULOS K JOIN ROLES_CLAVES_ARTICULOS R ON R.ROL_CLAVE_ART_ID = "
         "K.ROL_CLAVE_ART_ID WHERE R.NOMBRE = 'Clave bascula' AND K.ARTICULO_ID IN (100003, 100007, 100008); "
         "INSERT INTO CLAVES_ARTICULOS SELECT -200, 'E100003', 100003, ROL_CLAVE_ART_ID FROM "
         "ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula'; "
         "UPDATE LIBRES_ARTICULOS SET ENVIAR_A_BASCULA = 'N' WHERE ARTICULO_ID = 100008;"},
        // A second value of the sending classifier for one article: it counts twice in the exclusion.
        {"dos valores de envío",
         "INSERT INTO ELEMENTOS_CAT_CLASIF SELECT V.VALOR_CLASIF_ID, 101 FROM CLASIFICADORES_CAT_VALORES V "
         "JOIN CLASIFICADORES_CAT C ON C.CLASIFICADOR_ID = V.CLASIFICADOR_ID WHERE C.NOMBRE = 'Enviar a Bascula' "
         "AND NOT EXISTS (SELECT 1 FROM ELEMENTOS_CAT_CLASIF E WHERE E.VALOR_CLASIF_ID = V.VALOR_CLASIF_ID AND "
         "E.ELEMENTO_ID = 101);"},
        {"sin rol guardado", "DELETE FROM DVQ_REGISTRO WHERE NOMBRE = 'Rol_clave';"},
        {"rol guardado vacío", "UPDATE DVQ_REGISTRO SET VALOR = '' WHERE NOMBRE = 'Rol_clave';"},
        {"rol guardado dos veces",
         "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT NOMBRE, TIPO, 99, VALOR FROM DVQ_REGISTRO "
         "WHERE NOMBRE = 'Rol_clave';"},
        {"artículo inactivo", "UPDATE ARTICULOS SET ESTATUS = 'B' WHERE ARTICULO_ID = 100005;"},
    };
    const CarpetaPrueba carpeta;
    for (const bool alDia : {false, true}) {
        for (const Variante& v : variantes) {
            const QString ruta = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
            QFile::remove(ruta);
            CreaEmpresa(ruta, Empresa::InstaladaConArticulos);
            // Enough articles for ties under the quick key, and keys of every length.
            GeneraArticulos(ruta, 300);
            // The stored key role, as the settings tree keeps it.
            EjecutaScript(ruta, QStringLiteral("INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT "
                                               "'Rol_clave', 'V', 0, ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS "
                                               "WHERE NOMBRE = 'Clave bascula';"));
            EjecutaScript(ruta, QString::fromUtf8(v.script));
            if (alDia) {
                ActualizaEstadisticas(ruta);
            }
            const qint64 rol = ValorDe(ruta, QStringLiteral("SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS "
                                                            "WHERE NOMBRE = 'Clave bascula'"))
                                   .toLongLong();
            for (const bool clasificadores : {false, true}) {
                const QStringList esperadas = filas(ruta, SentenciaArticulosReferencia(clasificadores), rol);
                const QStringList obtenidas = filas(ruta, SentenciaArticulos(clasificadores), rol);
                const std::string caso = std::string(v.nombre) + (alDia ? ", estadísticas al día" : "") +
                                         (clasificadores ? ", clasificadores" : ", campos libres");
                EXPECT_GT(esperadas.size(), 0) << caso;
                EXPECT_EQ(obtenidas, esperadas) << caso;
                EXPECT_EQ(filas(ruta, SentenciaDuplicados(clasificadores)),
                          filas(ruta, SentenciaDuplicadosReferencia(clasificadores)))
                    << caso << ", claves duplicadas";
            }
        }
    }
}
