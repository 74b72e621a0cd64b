/*
 * Checks how VerificaVersion rates a Microsip installation and the schema inside its company
 * database, and which message the user sees with each verdict. A Verificacion is built over a
 * temporary folder: it creates the databases, fills in paths and credentials and connects, so a
 * test starts with an open session. From there a test varies the Microsip versions, the Metadatos
 * path or the value in DVQ_REGISTRO, calls the verifier and compares both the returned state and
 * the recorded messages. An unsupported Microsip gives NoSoportado, while the stored schema value
 * decides between Compatible and Instalar.
 */
#include "db/FbError.h"
#include "fixtures/InstalacionMicrosip.h"
#include "maintenance/VerificaVersion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

const QString kActualizar = QStringLiteral("Es necesario actualizar la base de datos para continuar");
// Goes with EstadoEsquema::Instalar, just like kActualizar, so the text is the only thing that
// tells a schema that is too new from one that is too old.
const QString kMasNueva = QStringLiteral("La base de datos no es compatible, debe actualizar el sistema Solmirano");

// A Microsip installation with one installed company, connected as the tool connects.
struct Verificacion {
    explicit Verificacion(const QString& raiz, const QStringList& versiones = {QStringLiteral("72105")},
                          Empresa variante = Empresa::Instalada)
        : microsip(raiz, {{QStringLiteral("EMPRESA"), variante}}, versiones)
    {
        conexiones.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
        conexiones.DBB = microsip.empresa(QStringLiteral("EMPRESA"));
        conexiones.fbMetadatos.baseDatos = microsip.datos() + QStringLiteral("System/Metadatos.fdb");
        // EXPECT and not ASSERT: the ASSERT macros return from the function, which a constructor
        // does not allow. A failed connection is reported and the test goes on.
        EXPECT_TRUE(conexiones.Conectar(conexiones.LocalDB, true, true));
    }

    // Members are built in this order and lean on the ones above: conexiones takes mensajes,
    // registro takes conexiones, verificador takes both. Reordering them would hand over objects
    // not yet constructed.
    InstalacionMicrosip microsip;
    MensajesGrabados mensajes;
    Conexiones conexiones{mensajes, CodigoDePrueba()};
    RegistroDvq registro{conexiones};
    VerificadorVersion verificador{conexiones, registro};
};

}  // namespace

TEST(VerificaVersion, VersionesDeMicrosip)
{
    struct Caso {
        QStringList versiones;
        bool soportada;
        const char* mostrada;
    };
    // The first digit, the next two and the last two become the three parts, each read as a
    // number: 72105 gives 7.21.5 and 72110 gives 7.21.10. A letter after the five digits is
    // dropped, so 72100A gives 7.21.0.
    const Caso casos[] = {
        {{QStringLiteral("70001"), QStringLiteral("72105")}, true, "7.21.5"},
        {{QStringLiteral("72110")}, true, "7.21.10"},
        {{QStringLiteral("72100A")}, true, "7.21.0"},
        {{QStringLiteral("72201")}, false, "7.22.1"},
    };
    for (const Caso& c : casos) {
        CarpetaPrueba carpeta;
        Verificacion v(carpeta.ruta(), c.versiones);
        EXPECT_EQ(v.verificador.VerificaVersion(), c.soportada ? EstadoEsquema::Compatible : EstadoEsquema::NoSoportado)
            << c.mostrada;
        EXPECT_EQ(v.verificador.VersionMicrosip(), QString::fromUtf8(c.mostrada));
        if (!c.soportada) {
            ASSERT_EQ(v.mensajes.mostrados.size(), 1U);
            EXPECT_EQ(v.mensajes.mostrados[0].texto,
                      QStringLiteral("Zelvanto 2025 no es compatible con la versión de Microsip ") +
                          QString::fromUtf8(c.mostrada));
            EXPECT_EQ(v.mensajes.mostrados[0].titulo, QStringLiteral("Aviso del sistema"));
        } else {
            EXPECT_TRUE(v.mensajes.mostrados.empty());
        }
    }
}

// A version that cannot be read is kept apart from one that is not supported: it throws and shows
// no box. The cases are no version at all, four digits, and a letter among the first five
// characters.
TEST(VerificaVersion, VersionDeMicrosipIlegibleEsUnErrorQueSube)
{
    for (const QStringList& versiones :
         {QStringList{}, QStringList{QStringLiteral("7210")}, QStringList{QStringLiteral("7A105")}}) {
        CarpetaPrueba carpeta;
        Verificacion v(carpeta.ruta(), versiones);
        EXPECT_THROW(v.verificador.VerificaVersion(), ErrorConversion) << versiones.join(u',').toStdString();
        EXPECT_TRUE(v.mensajes.mostrados.empty());
    }
}

TEST(VerificaVersion, MetadatosQueNoAbrenTerminanElPrograma)
{
    CarpetaPrueba carpeta;
    Verificacion v(carpeta.ruta());
    // Changed after the constructor has connected, so the company session is good and only the
    // metadata database fails to open, inside VerificaVersion.
    v.conexiones.fbMetadatos.baseDatos = carpeta.ruta(QStringLiteral("no/Metadatos.fdb"));
    EXPECT_EQ(v.verificador.VerificaVersion(), EstadoEsquema::NoSoportado);
    ASSERT_EQ(v.mensajes.mostrados.size(), 2U);
    EXPECT_EQ(v.mensajes.mostrados[0].titulo, QStringLiteral("Error de datos"));
    // The sentence ends in a blank because no version was read to put after it.
    EXPECT_EQ(v.mensajes.mostrados[1].texto,
              QStringLiteral("Zelvanto 2025 no es compatible con la versión de Microsip "));
}

TEST(VerificaVersion, VersionDelEsquema)
{
    struct Caso {
        const char* sql;  // how Zelvanto_DB is left
        EstadoEsquema estado;
        QString mensaje;
    };
    // The verdicts follow text order, not numeric order. '1' and '00001' count as newer than
    // '000005' because their first differing character is '1' against '0', while '0' and the empty
    // string sort before '000004' and count as older.
    const Caso casos[] = {
        {"UPDATE DVQ_REGISTRO SET VALOR = '000005'", EstadoEsquema::Compatible, {}},
        // The trigger before the list's event: still works, on the general event.
        {"UPDATE DVQ_REGISTRO SET VALOR = '000004'", EstadoEsquema::Compatible, {}},
        {"UPDATE DVQ_REGISTRO SET VALOR = '000003'", EstadoEsquema::Instalar, kActualizar},
        {"UPDATE DVQ_REGISTRO SET VALOR = '0'", EstadoEsquema::Instalar, kActualizar},
        {"UPDATE DVQ_REGISTRO SET VALOR = ''", EstadoEsquema::Instalar, kActualizar},
        {"DELETE FROM DVQ_REGISTRO", EstadoEsquema::Instalar, kActualizar},
        {"UPDATE DVQ_REGISTRO SET VALOR = '000006'", EstadoEsquema::Instalar, kMasNueva},
        {"UPDATE DVQ_REGISTRO SET VALOR = '1'", EstadoEsquema::Instalar, kMasNueva},
        {"UPDATE DVQ_REGISTRO SET VALOR = '00001'", EstadoEsquema::Instalar, kMasNueva},
    };
    CarpetaPrueba carpeta;
    Verificacion v(carpeta.ruta());
    for (const Caso& c : casos) {
        EjecutaScript(v.conexiones.DBB, QString::fromUtf8(c.sql) + QStringLiteral(";"));
        v.mensajes.mostrados.clear();
        EXPECT_EQ(v.verificador.VerificaVersion(), c.estado) << c.sql;
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(v.mensajes.mostrados.empty()) << c.sql;
        } else {
            ASSERT_EQ(v.mensajes.mostrados.size(), 1U) << c.sql;
            EXPECT_EQ(v.mensajes.mostrados[0].texto, c.mensaje) << c.sql;
        }
        // Verification can return with its transaction still open, so it is cancelled before the
        // next case changes the same table.
        v.conexiones.CancelaTransaccion();
    }
}

TEST(VerificaVersion, SinLaTablaDelSistemaYNombresDeTabla)
{
    CarpetaPrueba carpeta;
    // Empresa::Erp has the Microsip tables but not DVQ_REGISTRO; the missing table gives the same
    // verdict and text as an old schema.
    Verificacion v(carpeta.ruta(), {QStringLiteral("72105")}, Empresa::Erp);
    EXPECT_EQ(v.verificador.VerificaVersion(), EstadoEsquema::Instalar);
    ASSERT_EQ(v.mensajes.mostrados.size(), 1U);
    EXPECT_EQ(v.mensajes.mostrados[0].texto, kActualizar);
    // Case, outer blanks and even a line break inside the name are ignored, so this finds
    // PRECIOS_ARTICULOS.
    EXPECT_TRUE(v.verificador.ExisteTabla(QStringLiteral(" precios_\r\narticulos ")));
    EXPECT_TRUE(v.verificador.ExisteTabla(QStringLiteral("ARTICULOS")));
    EXPECT_FALSE(v.verificador.ExisteTabla(QStringLiteral("DVQ_REGISTRO")));
    EXPECT_TRUE(v.conexiones.TranUPD.activa());  // left open, as the installer expects
}
