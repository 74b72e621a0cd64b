/*
 * Checks how LeeConexionesMicrosip turns the files of a Microsip folder into a sorted list of
 * named connections, and how AjustesEquipo picks the common folder from the environment. The
 * fixture tests write ProgramData.xml, Conexiones.ini or both, call the reader and compare names,
 * servers and database strings. The XML hides the ini when it holds connections; XML that cannot
 * be accepted ends in a std::runtime_error whose text is checked.
 */
#include "config/ConexionesMicrosip.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Replaces the whole file, so a test can call it again for the same path. The QFile closes on
// return, before the reader opens the file. ASSERT_TRUE needs a void function, and a failed one
// leaves only this helper.
void escribe(const QString& ruta, const QByteArray& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

class ConexionesMicrosipTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(carpeta_.ruta(QStringLiteral("Microsip"))); }
    QString xml() const { return carpeta_.ruta(QStringLiteral("Microsip/ProgramData.xml")); }
    QString registro() const { return carpeta_.ruta(QStringLiteral("Microsip/Conexiones.ini")); }
    CarpetaPrueba carpeta_;
};

}  // namespace

TEST_F(ConexionesMicrosipTest, ProgramDataOcultaAlRegistroYSeOrdena)
{
    // Sin_directorio has no data folder and must be dropped, which leaves two of the three. Zeta
    // comes first in the file but last in the list: alfa sorts ahead although 'Z' is below 'a' in
    // code order, so case is ignored.
    escribe(xml(),
            "<ProgramData><LocalMachine><Software><Microsip><Conexiones>"
            "<Zeta><Nombre_del_servidor>srv1</Nombre_del_servidor><Directorio_de_datos>C:\\Microsip datos\\"
            "</Directorio_de_datos></Zeta>"
            "<Sin_directorio><Nombre_del_servidor>srv2</Nombre_del_servidor></Sin_directorio>"
            "<alfa><Directorio_de_datos>/var/microsip/</Directorio_de_datos></alfa>"
            "</Conexiones></Microsip></Software></LocalMachine></ProgramData>");
    // Registro must not show up: merging both sources would give three entries.
    escribe(registro(), "[Registro]\r\nNombre del servidor=otro\r\nDirectorio de datos=D:\\x\\\r\n");
    const auto lista = LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba());
    ASSERT_EQ(lista.size(), 2U);
    EXPECT_EQ(lista[0].nombre, QStringLiteral("alfa"));
    EXPECT_EQ(lista[0].conn->Server, QString());
    EXPECT_EQ(lista[0].conn->DB, QStringLiteral("/var/microsip/"));
    EXPECT_EQ(lista[1].nombre, QStringLiteral("Zeta"));
    EXPECT_EQ(lista[1].conn->DB, QStringLiteral("srv1:C:\\Microsip datos\\"));
}

TEST_F(ConexionesMicrosipTest, SinProgramDataSeLeeElRegistro)
{
    escribe(registro(),
            "[Sucursal]\r\nNombre del servidor=\r\nDirectorio de datos=/datos/\r\n"
            "[Matriz]\r\nNombre del servidor=srv\r\nDirectorio de datos=C:\\Microsip\\\r\n");
    const auto lista = LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba());
    ASSERT_EQ(lista.size(), 2U);
    EXPECT_EQ(lista[0].nombre, QStringLiteral("Matriz"));
    EXPECT_EQ(lista[0].conn->DB, QStringLiteral("srv:C:\\Microsip\\"));
    // An empty server in the ini gives the prefix localhost:, while the XML entry without a server
    // element in the test above keeps the bare path.
    EXPECT_EQ(lista[1].conn->DB, QStringLiteral("localhost:/datos/"));

    // A file with no connections under the path falls back as well.
    escribe(xml(), "<ProgramData><LocalMachine/></ProgramData>");
    EXPECT_EQ(LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba()).size(), 2U);
}

TEST_F(ConexionesMicrosipTest, UnProgramDataQueNoEsXmlEsUnErrorClaro)
{
    escribe(xml(), "<ProgramData><LocalMachine>");
    try {
        LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba());
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no es XML"), std::string::npos) << e.what();
    }
    // A folder with neither file gives an empty list, not an error.
    EXPECT_TRUE(LeeConexionesMicrosip(carpeta_.ruta(QStringLiteral("nada")), CodigoDePrueba()).empty());
}

TEST_F(ConexionesMicrosipTest, UnProgramDataHondoOEnormeSeRechazaEnSeguida)
{
    // 700 KiB of nesting stalled the DOM parser for most of a minute.
    const QByteArray hondo =
        "<ProgramData>" + QByteArray("<a>").repeated(230000) + QByteArray("</a>").repeated(230000) + "</ProgramData>";
    // Each repeated element takes 8 bytes, so this is about 4.8 MB with only two levels: it can
    // break the size limit but not the depth limit.
    const QByteArray enorme = "<ProgramData>" + QByteArray("<a>x</a>").repeated(600000) + "</ProgramData>";
    const std::pair<QByteArray, const char*> casos[] = {{hondo, "niveles de elementos"}, {enorme, "demasiado grande"}};
    for (const auto& [contenido, texto] : casos) {
        escribe(xml(), contenido);
        try {
            LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba());
            FAIL() << "expected an error: " << texto;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(texto), std::string::npos) << e.what();
        }
    }
    // Sixty-four levels are still read.
    escribe(xml(), "<ProgramData><LocalMachine><Software><Microsip><Conexiones><Matriz><Directorio_de_datos>" +
                       QByteArray("<b>").repeated(57) + "/d/" + QByteArray("</b>").repeated(57) +
                       "</Directorio_de_datos></Matriz></Conexiones></Microsip></Software></LocalMachine>"
                       "</ProgramData>");
    // Seven named elements, from ProgramData to Directorio_de_datos, plus 57 nested ones make the
    // 64 levels.
    const auto lista = LeeConexionesMicrosip(carpeta_.ruta(), CodigoDePrueba());
    ASSERT_EQ(lista.size(), 1U);
    EXPECT_EQ(lista[0].conn->DB, QStringLiteral("/d/"));
}

TEST(AjustesEquipo, LaCarpetaComunEsLaPrimeraDeXdgConfigDirs)
{
    qputenv("XDG_CONFIG_DIRS", QByteArray("/uno:/dos"));
    EXPECT_EQ(AjustesEquipo::delEntorno().carpetaComun, QStringLiteral("/uno"));
    qunsetenv("XDG_CONFIG_DIRS");
    // The same call now gives the default, so the variable is read at each call.
    EXPECT_EQ(AjustesEquipo::delEntorno().carpetaComun, QStringLiteral("/etc/xdg"));
}
