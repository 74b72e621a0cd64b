/*
 * Tests RegistroDvq, which keeps settings as a tree in DVQ_REGISTRO: a row is a folder (TIPO 'F',
 * VALOR null) or a value (TIPO 'V'), hung from PADRE_ID, with 0 as the root. LeeRegistro works by
 * path, reading into its variable when the last argument is true and storing it when false,
 * creating missing rows and remembering folder ids in a cache. CargaValorDvqRegistro and
 * GuardaValorDvqRegistro work by name over the same rows, and report failures as messages where
 * LeeRegistro throws. The results are checked with SQL run by file path, apart from the connection
 * under test.
 */
#include "fixtures/BaseMicrosip.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// An installed company with an empty settings table, opened as the tool opens it.
class RegistroDvqTest : public ::testing::Test {
protected:
    // The table is emptied before connecting, so the tests can count rows from zero. A failed
    // assertion in SetUp makes GoogleTest skip the test body, so a test may take the connection as
    // open.
    void SetUp() override
    {
        ruta_ = carpeta_.ruta(QStringLiteral("EMPRESA.FDB"));
        CreaEmpresa(ruta_, Empresa::Instalada);
        EjecutaScript(ruta_, QStringLiteral("DELETE FROM DVQ_REGISTRO;"));
        conexiones_.DBB = ruta_;
        conexiones_.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
        ASSERT_TRUE(conexiones_.Conectar(conexiones_.LocalDB, true, true));
    }

    // Reads by path and not through LocalDB, so it still answers about this company after a test
    // has moved conexiones_ to another one.
    QString valor(const QString& sql) const { return ValorDe(ruta_, sql); }
    QString filas() const { return valor(QStringLiteral("SELECT COUNT(*) FROM DVQ_REGISTRO")); }

    CarpetaPrueba carpeta_;
    QString ruta_;
    MensajesGrabados mensajes_;
    // Members are built in the order they are declared: mensajes_ must come before conexiones_,
    // and conexiones_ before registro_, because each is handed to the next.
    Conexiones conexiones_{mensajes_, CodigoDePrueba()};
    RegistroDvq registro_{conexiones_};
};

}  // namespace

TEST_F(RegistroDvqTest, LeerUnValorQueFaltaCreaCarpetaYValorYCacheaLaRuta)
{
    // Starts with a value so that the empty result proves LeeRegistro assigned it.
    QString v = QStringLiteral("basura");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("CorreoRem"), v, true);
    EXPECT_EQ(v, QString());
    const QString idCarpeta = valor(
        QStringLiteral("SELECT REGISTRO_ID FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto' AND TIPO = 'F' AND PADRE_ID = 0 "
                       "AND VALOR IS NULL"));
    ASSERT_FALSE(idCarpeta.isEmpty());
    // In SQL a null joined with || makes the whole result null, so "V[]" shows that VALOR is an
    // empty string and not null, unlike the folder's.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO || '[' || VALOR || ']' FROM DVQ_REGISTRO WHERE NOMBRE = 'CorreoRem' "
                                   "AND PADRE_ID = ") +
                    idCarpeta),
              QStringLiteral("V[]"));
    // The cache key is the three path parts joined with asterisks: empty, "Zelvanto", empty gives
    // "*Zelvanto*".
    EXPECT_EQ(registro_.idEnCache(QStringLiteral("*Zelvanto*")), idCarpeta.toInt());
    EXPECT_EQ(registro_.idEnCache(QStringLiteral("*ZELVANTO*")), idCarpeta.toInt());  // keys ignore case
}

TEST_F(RegistroDvqTest, LaRaizNoSeCachea)
{
    QString v;
    // With the three path parts empty the value hangs straight from the root, PADRE_ID 0.
    registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), v, true);
    EXPECT_EQ(v, QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT PADRE_ID FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto_DB'")),
              QStringLiteral("0"));
    // "**" is the key three empty parts would give; the root has no row, so there is no id to
    // remember.
    EXPECT_FALSE(registro_.idEnCache(QStringLiteral("**")).has_value());

    QString version = QStringLiteral("000004");
    registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), version, false);
    registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), v, true);
    EXPECT_EQ(v, QStringLiteral("000004"));
    // The first read created the row with an empty value; the store then updated it instead of
    // adding a second one.
    EXPECT_EQ(filas(), QStringLiteral("1"));
}

TEST_F(RegistroDvqTest, GuardarDosVecesDejaUnaFilaYNuncaCambiaUnaCarpeta)
{
    QString v = QStringLiteral("smtp.ejemplo.mx");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Host"), v, false);
    v = QStringLiteral("smtp.otro.mx");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Host"), v, false);
    // Two stores leave two rows: the folder "Zelvanto" and the value "Host" below it.
    EXPECT_EQ(filas(), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'Host'")),
              QStringLiteral("smtp.otro.mx"));
    // COALESCE is needed because the folder's null VALOR would otherwise wipe out the TIPO joined
    // to it.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT TIPO || COALESCE(VALOR, '<null>') FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto'")),
        QStringLiteral("F<null>"));

    // By name alone: storing a value where a folder of that name is turns the row into a value.
    QString s = QStringLiteral("S");
    registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto"), s, false);
    // "VS" is type V followed by the stored value S: the same row, no longer a folder.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO || VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto'")),
              QStringLiteral("VS"));
}

TEST_F(RegistroDvqTest, AccesoPorNombreCreaLaRutaQueLeeElTrigger)
{
    // Names go from the value up to the top folder: "Lista Precio" in "Config" in "Zelvanto". An
    // absent value comes back as an empty string, which differs from the nullopt given when the
    // read itself fails.
    EXPECT_EQ(registro_.CargaValorDvqRegistro(QStringLiteral("Lista Precio"), QStringLiteral("Config"),
                                              QStringLiteral("Zelvanto")),
              QString());
    EXPECT_EQ(filas(), QStringLiteral("0"));  // reading creates nothing

    EXPECT_TRUE(registro_.GuardaValorDvqRegistro(QStringLiteral("42"), QStringLiteral("Lista Precio"),
                                                 QStringLiteral("Config"), QStringLiteral("Zelvanto")));
    EXPECT_TRUE(registro_.GuardaValorDvqRegistro(QStringLiteral("43"), QStringLiteral("Lista Precio"),
                                                 QStringLiteral("Config"), QStringLiteral("Zelvanto")));
    // Three rows are "Zelvanto", "Config" and "Lista Precio"; saving 43 over 42 added none.
    EXPECT_EQ(filas(), QStringLiteral("3"));
    EXPECT_EQ(registro_.CargaValorDvqRegistro(QStringLiteral("Lista Precio"), QStringLiteral("Config"),
                                              QStringLiteral("Zelvanto")),
              QStringLiteral("43"));
    // The price trigger's own lookup finds it.
    EXPECT_EQ(
        valor(QStringLiteral(
            "SELECT valor FROM DVQ_REGISTRO WHERE nombre = 'Lista Precio' and padre_id = (select registro_id from "
            "DVQ_REGISTRO where nombre = 'Config' and padre_id = (select registro_id from DVQ_REGISTRO where NOMBRE "
            "= 'Zelvanto' and padre_id = 0))")),
        QStringLiteral("43"));
    // Path and named access share the "Zelvanto" folder.
    QString v = QStringLiteral("N");
    // The folder was made by the named access above, so this store has to find it and add just
    // "Aplicar".
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Aplicar"), v, false);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto'")),
              QStringLiteral("1"));
    EXPECT_TRUE(mensajes_.mostrados.empty());
}

TEST_F(RegistroDvqTest, ElAccesoPorNombreInformaYCancelaCuandoElNombreTieneOtroTipo)
{
    // "Config" exists as a value: the folder lookup misses it and the insert breaks the unique index.
    EjecutaScript(ruta_,
                  QStringLiteral("INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID) VALUES ('Zelvanto', 'F', 0);\n"
                                 "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT 'Config', 'V', "
                                 "REGISTRO_ID, 'x' FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto';"));
    // The top folder is found, but below it "Config" can neither be matched as a folder nor
    // inserted as one.
    EXPECT_FALSE(registro_.GuardaValorDvqRegistro(QStringLiteral("3"), QStringLiteral("Lista Precio"),
                                                  QStringLiteral("Config"), QStringLiteral("Zelvanto")));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    const QString prefijo =
        QStringLiteral("No fue posible guardar la configuración de la empresa: ") + ruta_ + QStringLiteral("\r\r");
    EXPECT_TRUE(mensajes_.mostrados[0].texto.startsWith(prefijo)) << mensajes_.mostrados[0].texto.toStdString();
    // DVQ_REGISTRO_K1 comes from the engine's error text, so its presence shows that the real
    // cause is passed on to the user.
    EXPECT_TRUE(mensajes_.mostrados[0].texto.contains(QStringLiteral("DVQ_REGISTRO_K1")));
    EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Aviso del sistema"));
    // The failed save must not leave the write transaction open, and the two rows are those the
    // script put there.
    EXPECT_FALSE(conexiones_.TranUPD.activa());
    EXPECT_EQ(filas(), QStringLiteral("2"));
}

TEST_F(RegistroDvqTest, SinConexionLeeRegistroFallaYElAccesoPorNombreInforma)
{
    // From here both routes fail for the same reason, which brings out how differently they tell
    // it: an exception from one, nullopt and a message from the other.
    conexiones_.LocalDB.cierra();
    QString v;
    EXPECT_ANY_THROW(registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("Host"), v, true));
    EXPECT_EQ(registro_.CargaValorDvqRegistro(QStringLiteral("Rol_clave"), QStringLiteral("Config"),
                                              QStringLiteral("Zelvanto")),
              std::nullopt);
    // One message after two failures: LeeRegistro added none of its own.
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_TRUE(mensajes_.mostrados[0].texto.startsWith(
        QStringLiteral("No fue posible guardar la configuración de la empresa: ")));
}

TEST_F(RegistroDvqTest, LaCacheSeVaciaAlReabrirEnOtraBase)
{
    QString v = QStringLiteral("a@uno.mx");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("CorreoRem"), v, false);
    // A store fills the cache just as a read does, so the id is already there to dereference.
    const int idUno = *registro_.idEnCache(QStringLiteral("*Zelvanto*"));

    // Another company whose ids run elsewhere.
    const QString otra = carpeta_.ruta(QStringLiteral("OTRA.FDB"));
    CreaEmpresa(otra, Empresa::Instalada);
    // Both companies are created the same way and would hand out the same ids. Starting the second
    // at 500 makes an id left over from the first one show up as wrong.
    EjecutaScript(otra, QStringLiteral("DELETE FROM DVQ_REGISTRO;\nALTER SEQUENCE GEN_DVQ_REGISTRO RESTART WITH 500;"));
    conexiones_.DBB = otra;
    // The same LocalDB is reopened on the new path, and registro_ has to notice it without being
    // told.
    ASSERT_TRUE(conexiones_.Conectar(conexiones_.LocalDB, true, true));
    v = QStringLiteral("b@otra.mx");
    registro_.LeeRegistro({}, QStringLiteral("Zelvanto"), {}, QStringLiteral("CorreoRem"), v, false);
    const int idOtra = *registro_.idEnCache(QStringLiteral("*Zelvanto*"));
    EXPECT_NE(idOtra, idUno);
    // The value must hang from the folder's id in this database; a stale id would give 0 here.
    EXPECT_EQ(
        ValorDe(otra, QStringLiteral("SELECT COUNT(*) FROM DVQ_REGISTRO WHERE NOMBRE = 'CorreoRem' AND PADRE_ID = %1")
                          .arg(idOtra)),
        QStringLiteral("1"));
    // The first company keeps its own address, so the second store did not reach it.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'CorreoRem'")),
              QStringLiteral("a@uno.mx"));
}
