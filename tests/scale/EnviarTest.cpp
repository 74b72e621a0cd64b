// zelvanto --enviar from its working folder: output and exit codes.

#include "fixtures/Demo.h"
#include "platform/Proteccion.h"
#include "support/CarpetaPrueba.h"
#include "support/Procesos.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// What one run of a program left behind. The fields are filled by position in ejecuta, so their
// order is part of the contract; -1 stands until a run gives its exit code. The trailing
// underscores keep two of the names apart from the C library's stdout and stderr macros.
struct Salida {
    int codigo = -1;
    QString stdout_;
    QString stderr_;
};

// Runs the built programs as real child processes over a demo shop, so a test sees only what a
// user or a timer would: exit code, both outputs and the files left. A test starts its simulated
// scales first, because their addresses go into the options, then calls PreparaDemo, changes the
// company's database if it needs to, and only then runs the program.
class EnviarTest : public ::testing::Test {
protected:
    // Options for a demo in this test's folder whose scales are the given addresses. Kept apart
    // from PreparaDemo so that a test can add settings before the demo is built, as the one on the
    // mail password does.
    OpcionesDemo opciones(const QStringList& basculas) const
    {
        OpcionesDemo o = OpcionesEn(carpeta_.ruta(), kBin);
        o.basculas = basculas;
        // Mail to a port nothing listens on: the cycle reports it and goes on.
        o.zelvanto = {{QStringLiteral("CorreoRem"), QStringLiteral("b@tienda.mx")},
                      {QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                      {QStringLiteral("Puerto"), QString::number(puertoLibre())}};
        return o;
    }

    // Runs the sending mode from the demo's working folder, where Zelvanto.ini is looked for. With
    // no arguments it is the plain send of the desktop program; `extra` adds environment variables
    // for that run alone, so nothing carries over to the next call.
    Salida enviar(const std::vector<std::pair<QString, QString>>& extra = {},
                  const QString& programa = QStringLiteral("zelvanto")) const
    {
        return ejecuta(programa, {QStringLiteral("--enviar")}, extra, carpeta_.ruta(QStringLiteral("trabajo")));
    }

    // Runs a program to its end and collects what it left. The folder to start in is a parameter
    // because one test starts the program away from its working folder and names that folder in a
    // variable instead.
    Salida ejecuta(const QString& programa, const QStringList& argumentos,
                   const std::vector<std::pair<QString, QString>>& extra, const QString& desde) const
    {
        QProcess p;
        // Starts from the test's own environment, so that the child still finds its libraries,
        // then points the root, the common configuration, the key and the deployment file into the
        // test folder, away from those of the machine.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DRAVONQUIL_ROOT"), carpeta_.ruta(QStringLiteral("raiz")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), carpeta_.ruta(QStringLiteral("comun")));
        env.insert(QStringLiteral("ZELVANTO_CLAVE"), carpeta_.ruta(QStringLiteral("Zelvanto.key")));
        env.insert(QStringLiteral("ZELVANTO_DESPLIEGUE"), carpeta_.ruta(QStringLiteral("despliegue.ini")));
        env.insert(QStringLiteral("DIBALSCOP_RESPUESTA_MS"), QStringLiteral("2000"));
        // Inserted last, so a test's value replaces a default of the same name: the case with
        // DIBALSCOP_RESPUESTA_MS at "15000ms" overrides the valid "2000" set just above.
        for (const auto& [nombre, valor] : extra) {
            env.insert(nombre, valor);
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(desde);
        p.start(kBin + u'/' + programa, argumentos);
        // An EXPECT and not an ASSERT: the fatal form returns with no value, which does not
        // compile in a function that returns a Salida. A program that cannot start or takes over
        // two minutes fails here, and the caller's own checks still run on what there is.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // A new one for each test, since googletest builds the fixture anew. The tests rely on its
    // layout: "raiz" for the installation and its databases, "trabajo" for the working folder, and
    // the scales' tables beside them.
    CarpetaPrueba carpeta_;
};

}  // namespace

TEST_F(EnviarTest, TerminadoYLasBasculasGuardanLosArticulos)
{
    // The desktop program and the headless one run the same mode.
    for (const QString& programa : {QStringLiteral("zelvanto"), QStringLiteral("zelvanto-servicio")}) {
        SCOPED_TRACE(programa.toStdString());
        const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
        const Simulador b(carpeta_.ruta(QStringLiteral("b.txt")));
        // Prepared again for the second program, because the scales of each round are new ones and
        // the company must hold their present addresses.
        PreparaDemo(opciones({a.direccion(), b.direccion()}));
        const Salida s = enviar({}, programa);
        // Success although the mail failed: the two mail lines looked for below are notices in the
        // output and do not change the exit code.
        EXPECT_EQ(s.codigo, 0) << s.stderr_.toStdString();
        const QStringList lineas = s.stdout_.split(u'\n', Qt::SkipEmptyParts);
        // Fatal on purpose: first() needs a line to exist, and the start of the last pair is
        // worked out from the size. With five lines, mid(3) gives the fourth and fifth.
        ASSERT_GE(lineas.size(), 4);
        EXPECT_EQ(lineas.first(), QStringLiteral("Iniciando."));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Error al conectar con el servidor.")));
        EXPECT_TRUE(lineas.contains(QStringLiteral("Error al enviar por correo archivo de artículos.")));
        EXPECT_EQ(lineas.mid(lineas.size() - 2),
                  (QStringList{QStringLiteral("Enviando artículos."), QStringLiteral("Terminado.")}));
        EXPECT_TRUE(s.stderr_.isEmpty()) << s.stderr_.toStdString();
        QFile fa(carpeta_.ruta(QStringLiteral("a.txt")));
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so the line ends stay as stored and each article
        // line counts once.
        EXPECT_EQ(fa.readAll().count("\r\n"), 6);
    }
}

// Walks one demo through the exit codes 4, 3, 2, 1, 1 and 5. Each step starts from the state the
// one before left, so the steps cannot be reordered freely: the stored price list goes from the
// demo's to 44, is changed twice more and returns to 42 before the folders and files are removed.
TEST_F(EnviarTest, CodigosDeSalida)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    const Simulador rechaza(carpeta_.ruta(QStringLiteral("r.txt")), {QStringLiteral("--refuse")});
    PreparaDemo(opciones({a.direccion(), rechaza.direccion()}));
    const QString empresa = carpeta_.ruta(QStringLiteral("raiz/Microsip/datos/DEMO.FDB"));

    Salida s = enviar();
    // One scale that refuses is enough for 4, even with another that works; the message must name
    // the one that failed.
    EXPECT_EQ(s.codigo, 4);
    EXPECT_TRUE(
        s.stderr_.startsWith(QStringLiteral("[Aviso del sistema] Error al enviar artículos, no se pudo establecer "
                                            "conexion con la(s) básculas")))
        << s.stderr_.toStdString();
    EXPECT_TRUE(s.stderr_.contains(rechaza.direccion()));

    // List 44 exists but no article has a price in it, which is a different case from a list the
    // company lacks. The result is 3 although one of the scales still refuses connections.
    EjecutaScript(empresa, QStringLiteral("INSERT INTO PRECIOS_EMPRESA VALUES (44, 'Vacía');\n"
                                          "UPDATE DVQ_REGISTRO SET VALOR = '44' WHERE NOMBRE = 'Lista Precio';"));
    s = enviar();
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.stdout_.contains(QStringLiteral("No se encontraron artículos para enviar a la(s) báscula(s)")));

    EjecutaScript(empresa, QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '' WHERE NOMBRE = 'Lista Precio';"));
    s = enviar();
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.stdout_.isEmpty());

    // A stored list the company does not have is no list selected: the failure path, with its box.
    EjecutaScript(empresa, QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '99' WHERE NOMBRE = 'Lista Precio';"));
    s = enviar();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.stderr_.trimmed(), QStringLiteral("[Aviso del sistema] Error al guardar el archivo,vuelva a cambiar el "
                                                  "precio del artículo: No hay una lista de precios seleccionada"))
        << s.stderr_.toStdString();

    // Back to a list with articles first, so that the failure that follows can only come from the
    // missing folder, where the exchange file is written. It shares exit 1 and the start of its
    // message with the step before; only the cause after the colon differs, so it is not compared.
    EjecutaScript(empresa, QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '42' WHERE NOMBRE = 'Lista Precio';"));
    QDir(carpeta_.ruta(QStringLiteral("raiz/Zelvanto"))).removeRecursively();
    s = enviar();
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.stderr_.startsWith(
        QStringLiteral("[Aviso del sistema] Error al guardar el archivo,vuelva a cambiar el precio del artículo: ")))
        << s.stderr_.toStdString();

    // Without its settings file the program cannot begin a cycle: it gives 5, and the reason is
    // left in a log in the working folder.
    QFile::remove(carpeta_.ruta(QStringLiteral("trabajo/Zelvanto.ini")));
    s = enviar();
    EXPECT_EQ(s.codigo, 5);
    EXPECT_TRUE(QFile::exists(carpeta_.ruta(QStringLiteral("trabajo/LogZelvanto.text"))));
}

// The company's stored version decides whether anything is sent at all. Refusal must come before
// the first visible effect: no progress line, no table in the scale, no exchange file.
TEST_F(EnviarTest, EsquemaRechazadoNoEnvia)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    PreparaDemo(opciones({a.direccion()}));
    const QString empresa = carpeta_.ruta(QStringLiteral("raiz/Microsip/datos/DEMO.FDB"));
    const QString nuevo = QStringLiteral("La base de datos no es compatible, debe actualizar el sistema Solmirano");
    const QString viejo = QStringLiteral("Es necesario actualizar la base de datos para continuar");
    // A version that is not a number is refused with the message for one that is too new, not the
    // one that asks to update the database. Each case overwrites the version of the last, so none
    // needs undoing.
    const std::pair<const char*, QString> casos[] = {{"000006", nuevo}, {"abc", nuevo}, {"000003", viejo}};
    for (const auto& [version, mensaje] : casos) {
        EjecutaScript(empresa, QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '%1' WHERE NOMBRE = 'Zelvanto_DB' "
                                              "AND PADRE_ID = 0;")
                                   .arg(QString::fromLatin1(version)));
        const Salida s = enviar();
        EXPECT_EQ(s.codigo, 5) << version;
        EXPECT_TRUE(s.stderr_.contains(QStringLiteral("[Aviso del sistema] ") + mensaje)) << s.stderr_.toStdString();
        EXPECT_TRUE(s.stdout_.isEmpty()) << version << ": " << s.stdout_.toStdString();
        EXPECT_FALSE(QFile::exists(carpeta_.ruta(QStringLiteral("a.txt")))) << version;
        EXPECT_FALSE(QFile::exists(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/dibalscopItems2.Txt")))) << version;
    }
}

TEST_F(EnviarTest, AjustesMalosDelEquipoSeInformanSinAbortar)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    PreparaDemo(opciones({a.direccion()}));
    // UTF-8 is a real encoding and is still refused, just as an unknown name is. The date format
    // is refused for its "|", which is the character that separates the fields of an article line.
    const std::pair<std::pair<QString, QString>, QString> casos[] = {
        {{QStringLiteral("ZELVANTO_CODEPAGE"), QStringLiteral("BOGUS")}, QStringLiteral("BOGUS")},
        {{QStringLiteral("ZELVANTO_CODEPAGE"), QStringLiteral("UTF-8")}, QStringLiteral("UTF-8")},
        {{QStringLiteral("ZELVANTO_FECHA_CORTA"), QStringLiteral("dd|MM|yyyy")},
         QStringLiteral("El formato de fecha corta \"dd|MM|yyyy\" pone \"|\"")},
    };
    for (const auto& [ajuste, texto] : casos) {
        const Salida s = enviar({ajuste});
        EXPECT_EQ(s.codigo, 5) << ajuste.second.toStdString() << ": " << s.stderr_.toStdString();
        // The heading takes the first line and the detail comes after it, so the detail is looked
        // for anywhere in the text.
        EXPECT_TRUE(s.stderr_.startsWith(QStringLiteral("[Error] Error: \n"))) << s.stderr_.toStdString();
        EXPECT_TRUE(s.stderr_.contains(texto)) << s.stderr_.toStdString();
        EXPECT_FALSE(QFile::exists(carpeta_.ruta(QStringLiteral("a.txt"))));
    }
}

// A number that is not one, or out of range, stops every mode at its start and names the variable.
TEST_F(EnviarTest, AjustesNumericosMalosDetienenCadaModoAlArrancar)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    PreparaDemo(opciones({a.direccion()}));
    struct Caso {
        const char* modo;
        const char* variable;
        const char* valor;
        const char* texto;
    };
    // The values cover text, a number with its unit attached, a negative, zero and a name where a
    // number is due. The texts given in full also fix the unit and the range, such as 1 to 600000
    // milliseconds; 2147483647 is the largest signed 32-bit integer. The shorter ones check only
    // that the right variable is named.
    const Caso casos[] = {
        {"--enviar", "DIBALSCOP_CONEXION_MS", "abc",
         "DIBALSCOP_CONEXION_MS debe ser un número entero de milisegundos entre 1 y 600000, no 'abc'"},
        {"--enviar", "DIBALSCOP_RESPUESTA_MS", "15000ms", "DIBALSCOP_RESPUESTA_MS debe ser"},
        {"--vista-previa", "DIBALSCOP_MS_POR_ARTICULO", "-1", "DIBALSCOP_MS_POR_ARTICULO debe ser"},
        {"--servicio", "DIBALSCOP_CONEXION_MS", "0", "DIBALSCOP_CONEXION_MS debe ser"},
        {"--servicio", "ZELVANTO_LATIDO_S", "30s",
         "ZELVANTO_LATIDO_S debe ser un número entero de segundos entre 1 y 3600, no '30s'"},
        {"--estado", "ZELVANTO_ESTADO_HORAS", "",
         "ZELVANTO_ESTADO_HORAS debe ser un número entero de horas entre 1 y 8760, no ''"},
        {"--enviar", "ZELVANTO_LISTA_PRECIO", "Mayoreo",
         "ZELVANTO_LISTA_PRECIO debe ser un número entero de lista de precios entre 1 y 2147483647, no 'Mayoreo'"},
    };
    for (const Caso& c : casos) {
        const Salida s = ejecuta(QStringLiteral("zelvanto-servicio"), {QString::fromLatin1(c.modo)},
                                 {{QString::fromLatin1(c.variable), QString::fromLatin1(c.valor)}},
                                 carpeta_.ruta(QStringLiteral("trabajo")));
        EXPECT_EQ(s.codigo, 5) << c.modo << ' ' << c.variable;
        EXPECT_TRUE(s.stderr_.startsWith(QStringLiteral("[Error] "))) << s.stderr_.toStdString();
        // Read as UTF-8 because the messages carry accents: as Latin-1 the "ú" of "número" would
        // become two characters and never match.
        EXPECT_TRUE(s.stderr_.contains(QString::fromUtf8(c.texto))) << s.stderr_.toStdString();
    }
    // Checked once after all the cases: a single one that got as far as the scale would have left
    // the table there.
    EXPECT_FALSE(QFile::exists(carpeta_.ruta(QStringLiteral("a.txt"))));
}

TEST_F(EnviarTest, CadaSucursalEnviaSuListaDePreciosSobreLaDeLaEmpresa)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    PreparaDemo(opciones({a.direccion()}));
    // Reads the scale's table afresh at each call, and gives an empty text when there is none.
    const auto tabla = [&] {
        QFile f(carpeta_.ruta(QStringLiteral("a.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    const auto lista = [](const char* id) {
        return std::vector<std::pair<QString, QString>>{
            {QStringLiteral("ZELVANTO_LISTA_PRECIO"), QString::fromLatin1(id)}};
    };

    // The company keeps 42; this branch sends 43, whose prices differ and which alone holds article 112.
    Salida s = enviar(lista("43"));
    ASSERT_EQ(s.codigo, 0) << s.stderr_.toStdString();
    EXPECT_TRUE(s.stdout_.contains(QStringLiteral(
        "Esta instalación envía la lista de precios 43 (ZELVANTO_LISTA_PRECIO), no la que guarda la empresa (42).")))
        << s.stdout_.toStdString();
    const QString con43 = tabla();
    // The separators on both sides make it match a whole field, so a price such as 180.91 would
    // not pass for it.
    EXPECT_TRUE(con43.contains(QStringLiteral("|80.91|"))) << con43.toStdString();
    // The same company without the variable: list 43's price must be gone, which shows that the
    // earlier run neither stored its list in the company nor left its prices in the scale.
    s = enviar();
    ASSERT_EQ(s.codigo, 0) << s.stderr_.toStdString();
    const QString con42 = tabla();
    EXPECT_FALSE(con42.contains(QStringLiteral("|80.91|"))) << con42.toStdString();

    // A list the company does not have sends nothing and says so.
    QFile::remove(carpeta_.ruta(QStringLiteral("a.txt")));
    s = enviar(lista("99"));
    // A list unknown to the company gives 5 when it comes from the variable, but 1 when it is the
    // company's own stored setting, as CodigosDeSalida checks.
    EXPECT_EQ(s.codigo, 5);
    EXPECT_TRUE(s.stderr_.contains(QStringLiteral(
        "La lista de precios 99 de ZELVANTO_LISTA_PRECIO no está entre las listas de precios de la empresa.")))
        << s.stderr_.toStdString();
    EXPECT_FALSE(QFile::exists(carpeta_.ruta(QStringLiteral("a.txt"))));
}

TEST_F(EnviarTest, ContrasenaDeCorreoQueNoAbreNoDetieneElEnvio)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    OpcionesDemo o = opciones({a.direccion()});
    o.zelvanto.insert(QStringLiteral("Password"), QStringLiteral("k"));
    PreparaDemo(o);
    // Protected again with another installation's key.
    const ClaveInstalacion otra(carpeta_.ruta(QStringLiteral("otra.key")));
    // Must follow PreparaDemo, which builds the database this changes. The program is given
    // Zelvanto.key through ZELVANTO_CLAVE, so a value protected with otra.key cannot be opened by
    // it.
    EjecutaScript(carpeta_.ruta(QStringLiteral("raiz/Microsip/datos/DEMO.FDB")),
                  QStringLiteral("UPDATE DVQ_REGISTRO SET VALOR = '%1' WHERE NOMBRE = 'Password';")
                      .arg(otra.protege(QStringLiteral("k"))));
    const Salida s = enviar();
    EXPECT_EQ(s.codigo, 0) << s.stderr_.toStdString();
    const QStringList lineas = s.stdout_.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lineas.contains(QStringLiteral("Error al enviar por correo archivo de artículos.")));
    // Exactly one line may explain the password, beside the general mail line that a server out of
    // reach also gives.
    EXPECT_EQ(lineas.filter(QStringLiteral("no se pudo abrir la contraseña del correo (\"Password\")")).size(), 1)
        << s.stdout_.toStdString();
    EXPECT_EQ(lineas.last(), QStringLiteral("Terminado."));
    EXPECT_TRUE(QFile::exists(carpeta_.ruta(QStringLiteral("a.txt"))));
}

// The installed service and menu entry name the folder instead of starting in it.
TEST_F(EnviarTest, LaCarpetaDeTrabajoNombradaSeUsaOSuFalloSeDiceEnUnaLinea)
{
    const Simulador a(carpeta_.ruta(QStringLiteral("a.txt")));
    PreparaDemo(opciones({a.direccion()}));
    const QString trabajo = carpeta_.ruta(QStringLiteral("trabajo"));
    const QString otra = carpeta_.ruta(QStringLiteral("otra"));
    QDir().mkpath(otra);
    // Started from an empty folder with the real one named: the store must appear in the named
    // folder and the starting one must stay empty, or the program would be mixing the two.
    const Salida bien = ejecuta(QStringLiteral("zelvanto-servicio"), {QStringLiteral("--enviar")},
                                {{QStringLiteral("ZELVANTO_CARPETA"), trabajo}}, otra);
    EXPECT_EQ(bien.codigo, 0) << bien.stderr_.toStdString();
    EXPECT_TRUE(bien.stdout_.endsWith(QStringLiteral("Terminado.\n"))) << bien.stdout_.toStdString();
    EXPECT_TRUE(QFile::exists(trabajo + QStringLiteral("/ZelvantoEstado.db")));
    EXPECT_TRUE(QDir(otra).isEmpty());

    const QString archivo = trabajo + QStringLiteral("/Zelvanto.ini");
    const QString soloLectura = carpeta_.ruta(QStringLiteral("solo-lectura"));
    QDir().mkpath(soloLectura);
    // Its owner may list it and enter it but create nothing inside, so it exists and is a folder
    // and only the attempt to write tells it apart.
    QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::ExeOwner);
    struct Caso {
        QString carpeta;
        const char* modo;
        QString error;
    };
    std::vector<Caso> casos = {
        {otra + QStringLiteral("/no-hay"), "--enviar",
         QStringLiteral("[Error] La carpeta de trabajo %1/no-hay (ZELVANTO_CARPETA) no existe.\n").arg(otra)},
        {otra + QStringLiteral("/no-hay"), "--estado",
         QStringLiteral("[Error] La carpeta de trabajo %1/no-hay (ZELVANTO_CARPETA) no existe.\n").arg(otra)},
        {archivo, "--servicio",
         QStringLiteral("[Error] La carpeta de trabajo %1 (ZELVANTO_CARPETA) no es una carpeta.\n").arg(archivo)},
    };
    // Root writes anywhere: the installed package's check tries this one as the service's user.
    if (::geteuid() != 0) {
        // Only the start of the message is compared, as what follows depends on the user who runs
        // the tests.
        casos.push_back({soloLectura, "--servicio", QStringLiteral("[Error] El usuario ")});
    }
    for (const Caso& c : casos) {
        const Salida s = ejecuta(QStringLiteral("zelvanto-servicio"), {QString::fromLatin1(c.modo)},
                                 {{QStringLiteral("ZELVANTO_CARPETA"), c.carpeta}}, otra);
        EXPECT_EQ(s.codigo, 5) << c.modo;
        EXPECT_TRUE(s.stderr_.startsWith(c.error)) << s.stderr_.toStdString();
        // With the start already matched, a single line end means that nothing follows the
        // message; where the expected text includes its own line end, this makes it the whole
        // output.
        EXPECT_EQ(s.stderr_.count(u'\n'), 1) << s.stderr_.toStdString();
        EXPECT_TRUE(s.stdout_.isEmpty()) << s.stdout_.toStdString();
    }
    // Started at login by a user who cannot use the folder: one line and exit 0, no box to close.
    const Salida sesion = ejecuta(QStringLiteral("zelvanto"), {QStringLiteral("--al-iniciar-sesion")},
                                  {{QStringLiteral("ZELVANTO_CARPETA"), otra + QStringLiteral("/no-hay")},
                                   {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
                                  otra);
    EXPECT_EQ(sesion.codigo, 0) << sesion.stderr_.toStdString();
    EXPECT_TRUE(sesion.stderr_.contains(
        QStringLiteral("[Error] La carpeta de trabajo %1/no-hay (ZELVANTO_CARPETA) no existe.\n").arg(otra)))
        << sesion.stderr_.toStdString();

    // --estado reads the named folder's store: the scale took the send, and no program ever listened
    // there (sends from a timer): judged on its cycles alone.
    const Salida estado = ejecuta(QStringLiteral("zelvanto-servicio"), {QStringLiteral("--estado")},
                                  {{QStringLiteral("ZELVANTO_CARPETA"), trabajo}}, otra);
    EXPECT_EQ(estado.codigo, 0) << estado.stderr_.toStdString() << estado.stdout_.toStdString();
    EXPECT_TRUE(estado.stdout_.contains(QStringLiteral("se juzgan solo los ciclos"))) << estado.stdout_.toStdString();
    EXPECT_TRUE(estado.stdout_.contains(a.direccion())) << estado.stdout_.toStdString();
}

// Needs no demo: these runs end at the command line, before any company or scale matters, so the
// programs are started directly and without the fixture's environment.
TEST(LineaDeOrdenes, UnModoPorEjecucionYLoDemasEsUnError)
{
    struct Caso {
        const char* programa;
        QStringList argumentos;
        int codigo;
        const char* salida;  // start of stdout
        const char* error;   // start of stderr
    };
    // The "Unknown option" and "Unexpected value" texts come from Qt's command line parser, hence
    // the English; the usage texts are the program's own. A mistaken command line gives 2, the
    // code that --enviar also uses for one of its own outcomes. Two modes together are refused
    // even when each is valid alone.
    const Caso casos[] = {
        {"zelvanto", {QStringLiteral("--version")}, 0, ZELVANTO_PROJECT_VERSION, ""},
        {"zelvanto", {QStringLiteral("--help")}, 0, "Uso: zelvanto [--enviar", ""},
        {"zelvanto", {QStringLiteral("-h")}, 0, "Uso: zelvanto [--enviar", ""},
        {"zelvanto", {QStringLiteral("--otra")}, 2, "", "Unknown option 'otra'."},
        {"zelvanto", {QStringLiteral("--enviar=1")}, 2, "", "Unexpected value after '--enviar'."},
        {"zelvanto", {QStringLiteral("--enviar"), QStringLiteral("--version")}, 2, "", "Uso: zelvanto [--enviar"},
        {"zelvanto", {QStringLiteral("archivo")}, 2, "", "Uso: zelvanto [--enviar"},
        {"zelvanto-servicio", {QStringLiteral("--version")}, 0, ZELVANTO_PROJECT_VERSION, ""},
        {"zelvanto-servicio", {QStringLiteral("--help")}, 0, "Uso: zelvanto-servicio --enviar", ""},
        // Without a desktop, nothing is no mode.
        {"zelvanto-servicio", {}, 2, "", "Uso: zelvanto-servicio --enviar"},
        {"zelvanto-servicio", {QStringLiteral("--otra")}, 2, "", "Unknown option 'otra'."},
    };
    for (const Caso& c : casos) {
        QProcess p;
        p.start(kBin + u'/' + QString::fromLatin1(c.programa), c.argumentos);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString quien = QString::fromLatin1(c.programa) + u' ' + c.argumentos.join(u' ');
        EXPECT_EQ(p.exitCode(), c.codigo) << quien.toStdString();
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        const QString error = QString::fromUtf8(p.readAllStandardError());
        const QString inicioSalida = QString::fromUtf8(c.salida);
        const QString inicioError = QString::fromUtf8(c.error);
        // Compares only as many characters as are expected, so the rest of a help text can change
        // without touching the table.
        EXPECT_EQ(salida.left(inicioSalida.size()), inicioSalida) << quien.toStdString();
        EXPECT_EQ(error.left(inicioError.size()), inicioError) << quien.toStdString();
        // A comparison of zero characters always holds, so this closes the gap: stdout must be
        // empty exactly when no text is expected there, which keeps usage errors out of it.
        EXPECT_EQ(salida.isEmpty(), c.salida[0] == '\0') << quien.toStdString();
    }
}

// A shop's server runs the headless program with no desktop libraries installed.
TEST(LineaDeOrdenes, ElProgramaSinVentanaNoEnlazaNadaDelEscritorio)
{
    QProcess ldd;
    // ldd lists the libraries that the program's own libraries need as well, so one that comes in
    // indirectly is also caught.
    ldd.start(QStringLiteral("ldd"), {kBin + QStringLiteral("/zelvanto-servicio")});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString bibliotecas = QString::fromUtf8(ldd.readAllStandardOutput());
    // Shows that ldd could read the program. If it had failed, its output would be empty and every
    // absence checked below would hold for nothing.
    ASSERT_TRUE(bibliotecas.contains(QStringLiteral("libQt6Core"))) << bibliotecas.toStdString();
    for (const char* escritorio : {"libQt6Widgets", "libQt6Gui", "libX11", "libxcb", "libGL", "libQt6Network"}) {
        EXPECT_FALSE(bibliotecas.contains(QString::fromLatin1(escritorio))) << escritorio;
    }
}
