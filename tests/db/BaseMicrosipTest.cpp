// The Microsip test databases hold what the system reads and what its scripts install.

#include "db/Consulta.h"
#include "db/EscuchaEvento.h"
#include "db/FbError.h"
#include "fixtures/BaseMicrosip.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <utility>

using namespace zelvanto;
using namespace zelvanto::prueba;

// Creates the two shared databases from scratch and reads them back with plain queries, so a
// mistake in a builder shows here and not in a test that relies on it.
TEST(BaseMicrosip, CatalogoYMetadatos)
{
    CarpetaPrueba carpeta;
    const QString config = carpeta.ruta(QStringLiteral("CONFIG.FDB"));
    CreaCatalogo(config, {QStringLiteral("ZETA"), QStringLiteral("ALFA"), QStringLiteral("O'HARA")});
    EXPECT_EQ(ValorDe(config, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS")), QStringLiteral("3"));
    // Ids follow the order of the list, not the alphabet: O'HARA is third in the call and gets 3,
    // where sorting would give it 2. Its apostrophe also proves that the name survives being
    // written through SQL.
    EXPECT_EQ(ValorDe(config, QStringLiteral("SELECT NOMBRE_CORTO FROM EMPRESAS WHERE EMPRESA_ID = 3")),
              QStringLiteral("O'HARA"));

    const QString meta = carpeta.ruta(QStringLiteral("Metadatos.fdb"));
    CreaMetadatos(meta, {QStringLiteral("72105"), QStringLiteral("72110")});
    // Two versions go in and MAX must pick 72110 over 72105. The join finds the system by its full
    // name, accent included, so the stored text has to match the literal exactly.
    EXPECT_EQ(ValorDe(meta, QStringLiteral("SELECT MAX(v.version_sis) FROM versiones_sis v JOIN sistemas s ON "
                                           "s.sistema_id = v.sistema_id WHERE s.nombre = 'Microsip - Administración'")),
              QStringLiteral("72110"));
}

TEST(BaseMicrosip, EmpresaInstaladaConSusObjetosYCatalogos)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(ruta, Empresa::Instalada);
    // True only for exactly one match. Firebird stores unquoted identifiers in upper case, so the
    // names must be passed that way.
    const auto existe = [&](const char* tabla, const char* columna, const char* nombre) {
        return ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                                 .arg(QString::fromUtf8(tabla), QString::fromUtf8(columna),
                                      QString::fromUtf8(nombre))) == QStringLiteral("1");
    };
    EXPECT_TRUE(existe("RDB$RELATIONS", "RDB$RELATION_NAME", "DVQ_REGISTRO"));
    EXPECT_TRUE(existe("RDB$RELATIONS", "RDB$RELATION_NAME", "DVQ_BASCULAS"));
    EXPECT_TRUE(existe("RDB$GENERATORS", "RDB$GENERATOR_NAME", "GEN_DVQ_REGISTRO"));
    EXPECT_TRUE(existe("RDB$GENERATORS", "RDB$GENERATOR_NAME", "BASCULA_ID"));
    EXPECT_TRUE(existe("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TR_DVQ_REGISTRO"));
    EXPECT_TRUE(existe("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TR_DVQ_ZELVANTO"));
    // The same name as the generator above is no clash: Firebird keeps generators and triggers in
    // separate catalogues.
    EXPECT_TRUE(existe("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "BASCULA_ID"));
    EXPECT_TRUE(existe("RDB$INDICES", "RDB$INDEX_NAME", "DVQ_REGISTRO_K1"));
    // A field name is unique within its table, so a count of 4 means that all four listed columns
    // are there.
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                           "'LIBRES_ARTICULOS' AND RDB$FIELD_NAME IN ('ENVIAR_A_BASCULA', 'PESADO', "
                                           "'DIAS_DE_CADUCIDAD', 'TECLA_RAPIDA')")),
              QStringLiteral("4"));
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM ATRIBUTOS")), QStringLiteral("4"));
    EXPECT_EQ(
        ValorDe(ruta, QStringLiteral("SELECT VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto_DB' AND PADRE_ID = 0")),
        QStringLiteral("000005"));
    // Catalogue rows inserted with -1 got ids of the ERP's sequence.
    EXPECT_GE(ValorDe(ruta, QStringLiteral(
                                "SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula'"))
                  .toInt(),
              1000);
    // The position is looked up through the classifier's name, so an equal value under another
    // classifier would not be taken for this one.
    for (const auto& [valor, posicion] : {std::pair{"Pesado", "1"}, std::pair{"Pieza", "2"}}) {
        EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT V.POSICION FROM CLASIFICADORES_CAT_VALORES V "
                                               "JOIN CLASIFICADORES_CAT C ON C.CLASIFICADOR_ID = V.CLASIFICADOR_ID "
                                               "WHERE C.NOMBRE = 'Enviar a Bascula' AND V.VALOR = '%1'")
                                    .arg(QString::fromUtf8(valor))),
                  QString::fromUtf8(posicion));
    }
}

TEST(BaseMicrosip, ArticulosHechosAManoYPrecios)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(ruta, Empresa::InstaladaConArticulos);
    // The role's id comes from a sequence at install time, so it is looked up by name inside each
    // query instead of being written as a number.
    const QString rol =
        QStringLiteral("(SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = 'Clave bascula')");
    // Articles 109 and 108 are the uneven cases: two keys in this role, and none.
    EXPECT_EQ(
        ValorDe(ruta, QStringLiteral(
                          "SELECT COUNT(*) FROM CLAVES_ARTICULOS WHERE ARTICULO_ID = 109 AND ROL_CLAVE_ART_ID = ") +
                          rol),
        QStringLiteral("2"));
    EXPECT_EQ(
        ValorDe(ruta, QStringLiteral(
                          "SELECT COUNT(*) FROM CLAVES_ARTICULOS WHERE ARTICULO_ID = 108 AND ROL_CLAVE_ART_ID = ") +
                          rol),
        QStringLiteral("0"));
    // Three articles share quick key 5, which gives other tests a duplicate to work with.
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE TECLA_RAPIDA = 5")),
              QStringLiteral("3"));
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT PRECIO1 FROM PRECIOS_ART(102, 'S', 42, 0, 0, 0, 0)")),
              QStringLiteral("120.5"));
    // An article without a price yields no row at all, not a row with zero, hence the COUNT.
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM PRECIOS_ART(112, 'S', 42, 0, 0, 0, 0)")),
              QStringLiteral("0"));
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE ARTICULO_ID = 103")),
              QStringLiteral("Salchicha Añeja, ahumada"));

    GeneraArticulos(ruta, 250);
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE ARTICULO_ID > 100000")),
              QStringLiteral("250"));
    // Generated ids start after 100000 and the key is the offset: the last of 250 is article
    // 100250 with key 250.
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT CLAVE_ARTICULO FROM CLAVES_ARTICULOS WHERE ARTICULO_ID = 100250")),
              QStringLiteral("250"));
}

TEST(BaseMicrosip, LaHerramientaLeeConSuRolYSinElNo)
{
    CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(ruta, Empresa::InstaladaConArticulos);
    MensajesGrabados mensajes;
    Conexiones c(mensajes, CodigoDePrueba());
    c.DBB = ruta;
    c.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
    // The path and the credentials must be set before this call, which connects with them.
    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));
    c.IniciaTransacciones();
    Consulta q(c.LocalDB, c.TranView, QStringLiteral("Query"));
    q.ponSQL(QStringLiteral("SELECT COUNT(*) FROM DVQ_REGISTRO"));
    q.ejecuta();
    EXPECT_EQ(q.entero(0), 1);

    // Without the role the user has no rights on the company's tables.
    c.LocalDB.parametros.removeLast();
    // The test counts on the role being the last parameter. The database is opened again for the
    // shortened list to apply, and the transactions are started again because a Firebird
    // transaction belongs to its attachment.
    c.LocalDB.abre();
    c.IniciaTransacciones();
    Consulta sinRol(c.LocalDB, c.TranView, QStringLiteral("Query"));
    sinRol.ponSQL(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS"));
    // Only ejecuta is inside the check, so a failure while connecting or setting the text cannot
    // pass for the missing right.
    EXPECT_THROW(sinRol.ejecuta(), FbError);
}

// The price trigger says which list changed, beside the general event every change posts: a
// branch of one list hears its own list's changes and no other's.
TEST(DisparadorPrecios, AvisaElGeneralYElDeLaListaQueCambio)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(ruta, Empresa::InstaladaConArticulos);
    ASSERT_NO_FATAL_FAILURE(GuardaEnArbol(ruta, true, QStringLiteral("Lista Precio"), QStringLiteral("42")));
    // Declared before the listener, so the mutex and the map are destroyed after it and outlive
    // its callback.
    std::mutex mutex;
    std::map<int, unsigned> cuentas;
    // The callback receives the position in this list: 0 is the general event, 1 is list 42 and 2
    // is list 43.
    const EscuchaEvento escucha(
        CodigoDePrueba(), ruta, {QStringLiteral("user_name=SYSDBA")},
        {QStringLiteral("Zelvanto"), QStringLiteral("Zelvanto_lista_42"), QStringLiteral("Zelvanto_lista_43")},
        [&](int evento, unsigned veces) {
            const std::lock_guard<std::mutex> candado(mutex);
            // Firebird can deliver several posts of one event as a single notice with a count, so
            // the count is added, not 1.
            cuentas[evento] += veces;
        });
    CambiaPrecio(ruta, QStringLiteral("Longaniza"), QStringLiteral("61"));
    const auto llegaron = [&] {
        const std::lock_guard<std::mutex> candado(mutex);
        return cuentas[0] >= 1 && cuentas[1] >= 1;
    };
    // Polls for at most about 5 s (250 waits of 20 ms) and stops as soon as both expected events
    // are in. On a timeout the counts below fail.
    for (int i = 0; i < 250 && !llegaron(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Leaves time for a repeated notice or a stray one for list 43; without it the checks for
    // exactly 1 and 0 could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::lock_guard<std::mutex> candado(mutex);
    EXPECT_EQ(cuentas[0], 1U);
    EXPECT_EQ(cuentas[1], 1U);
    EXPECT_EQ(cuentas[2], 0U);
}
