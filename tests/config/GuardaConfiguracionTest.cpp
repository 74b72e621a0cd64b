// "Guardar" over the demo installation: the checks in their order and where each takes the user,
// the save behind access, the files, the scale table and the settings tree, and the reload.

#include "app/Orquestador.h"
#include "config/AjustesGuardados.h"
#include "fixtures/BaseMicrosip.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "platform/ArchivoIni.h"
#include "sesion/Acceso.h"
#include "support/BasculaContada.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/DiscoLleno.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Saves the configuration page over a demo company and its files, with recording doubles for the
// access prompt and the messages, and compares what was shown with what was stored. A test changes
// the page through e(), then calls ValidaConfiguracion alone, GuardaConfiguracion, or guarda on
// the orchestrator, which runs the checks, asks for access and writes. Results are read back from
// the ini files, from DVQ_BASCULAS and from DVQ_REGISTRO, not from the objects that wrote them.
// SetUp has to prepare the company before arranca loads it, and arranca can run again within a
// test to see what a new start finds stored.
class AccesoGrabado : public PuertaAcceso {
public:
    // The title is kept before answering, so a refused prompt still leaves a trace and an empty
    // titulos proves that the save stopped before asking.
    bool PideAcceso(Conexion& /*conexion*/, const QString& titulo) override
    {
        titulos.append(titulo);
        return admite;
    }
    bool admite = true;
    QStringList titulos;
};

// The fields not set here keep their defaults; the round trip test finds such rows in the table
// with 0 in MASTER_ADDRESS and GRUPO.
FilaBascula bascula(const QString& ip, qint64 puerto)
{
    FilaBascula f;
    f.IpAddress = ip;
    f.RxPort = puerto;
    return f;
}

// ConAplicacion is a base and not a member, so it is constructed before all the members below and
// destroyed after them.
class GuardaConfiguracionTest : public ::testing::Test, protected ConAplicacion<QCoreApplication> {
protected:
    void SetUp() override
    {
        o_ = OpcionesEn(carpeta_.ruta(), {});
        o_.basculas = {QStringLiteral("127.0.0.1:4001")};
        empresa_ = PreparaDemo(o_);
        // Qt looks in XDG_CONFIG_DIRS for system-wide settings on Unix, so this points it at the
        // test's own folder before arranca builds the settings. The variable belongs to the whole
        // process, and each SetUp sets it again for its own folder.
        qputenv("XDG_CONFIG_DIRS", o_.comun.toUtf8());
        // The tests open Zelvanto.ini and dibalscopScales.ini by bare name, which resolves against
        // the current directory, so this comes before the first start and lasts as long as the
        // fixture.
        en_ = std::make_unique<EnCarpeta>(o_.trabajo);
        arranca();
    }

    // A fresh start of the program over what is stored.
    void arranca(bool conBasculas = true)
    {
        // The old orchestrator was built over *equipo_, so it goes before the next line replaces
        // and destroys that object.
        orquestador_.reset();
        equipo_ = std::make_unique<AjustesEquipo>(EquipoDePrueba(o_.raiz, o_.comun, o_.clave));
        orquestador_ = std::make_unique<Orquestador>(
            Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString()});
        // A failed load returns from arranca here, so neither the reading of the scales nor the
        // clearing of the messages follows it; the texts shown are printed with the failure.
        ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista) << textos().join(u'|').toStdString();
        // The test that drops DVQ_BASCULAS passes false to start without this read.
        if (conBasculas) {
            orquestador_->leeBasculas();
        }
        // Messages of the start itself are dropped, so textos() holds just what the test provokes
        // and can be compared as a whole list.
        mensajes_.mostrados.clear();
    }

    // p, e and s go through orquestador_ on each call and so follow the object arranca puts there.
    // A reference kept from them is good only until the next arranca.
    PaginaConfiguracion& p() { return orquestador_->pagina(); }
    PaginaConfiguracion::Editados& e() { return orquestador_->pagina().editados; }
    SesionEmpresa& s() { return orquestador_->sesion(); }
    // The text of the price list is looked up from the edited id, so it agrees with that id. A
    // case about typed text has to overwrite it in the returned copy.
    TextosPagina pagina() { return {p().empresaSeleccionada(), p().listas.precios.value(e().lista)}; }
    QStringList textos() const
    {
        QStringList r;
        for (const MensajeMostrado& m : mensajes_.mostrados) {
            r.append(m.texto);
        }
        return r;
    }
    QString valor(const QString& sql) const { return ValorDe(empresa_, sql); }
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    QByteArray archivo(const QString& nombre) const
    {
        QFile f(nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed from the last to the first: the orchestrator goes before the doubles
    // and settings it was given, and the folder goes last. bitacora_ also takes its path from
    // carpeta_ when it is constructed, so carpeta_ has to stay above it.
    CarpetaPrueba carpeta_;
    OpcionesDemo o_;
    QString empresa_;
    std::unique_ptr<EnCarpeta> en_;
    MensajesGrabados mensajes_;
    LogPantallaGrabado log_;
    VentanaPrincipalGrabada ventana_;
    Bitacora bitacora_{RutasDravonquil(carpeta_.ruta()), FormatosRegionales(), CodigoDePrueba()};
    BasculaContada bascula_;
    AccesoGrabado acceso_;
    std::unique_ptr<AjustesEquipo> equipo_;
    std::unique_ptr<Orquestador> orquestador_;
};

}  // namespace

// Calls the checks directly, so no row asks for access or writes anything. Each row starts from a
// page that passes, spoils one or two things, and states the messages in order and the place the
// user is sent to.
TEST_F(GuardaConfiguracionTest, CadaComprobacionConSuMensajeYAdondeLlevaAlUsuario)
{
    const QString ipYPuerto = QStringLiteral("Debe ingresar una direccion IP y un puerto para la báscula");
    const QString sinConexion = QStringLiteral("No está conectada la base de datos, verifique la configuración");
    struct Caso {
        const char* nombre;
        // Takes three arguments because the checks read from three places: the edited values, the
        // session with its connection, and the texts on the page.
        std::function<void(PaginaConfiguracion::Editados&, SesionEmpresa&, TextosPagina&)> cambia;
        // An empty list also stands for a valid page: the loop expects valida to be true exactly
        // when no message is listed.
        QStringList mensajes;
        // No value means that no change of page is asked for. That can go with a failed check, as
        // in the row that only moves the focus to EdtFechaCad.
        std::optional<Pagina> pagina;
        bool edicion;
        ControlPagina foco;
    };
    const std::vector<Caso> casos = {
        {"todo en orden",
         [](PaginaConfiguracion::Editados&, SesionEmpresa&, TextosPagina&) {},
         {},
         std::nullopt,
         false,
         ControlPagina::Ninguno},
        {"sin empresa",
         [](PaginaConfiguracion::Editados&, SesionEmpresa&, TextosPagina& t) { t.empresa.clear(); },
         {QStringLiteral("Debe configurar una empresa para la conexión.")},
         Pagina::Configuracion,
         true,
         ControlPagina::vEmpresas},
        {"sin lista de precio",
         [](PaginaConfiguracion::Editados&, SesionEmpresa&, TextosPagina& t) { t.lista.clear(); },
         {QStringLiteral("Debe configurar un precio de lista para los artículos.")},
         Pagina::Configuracion,
         true,
         ControlPagina::vLista},
        {"sin rol de clave",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) { c.ajustes.rolClave.clear(); },
         {QStringLiteral("Favor de indicar el rol de clave.")},
         Pagina::Configuracion,
         true,
         ControlPagina::vRol},
        {"un rol guardado que la empresa no tiene",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) {
             // A role that is filled in but not among the company's roles gets the same message
             // and focus as an empty one, so testing for an empty text would not be enough.
             c.ajustes.rolClave = QStringLiteral("999");
         },
         {QStringLiteral("Favor de indicar el rol de clave.")},
         Pagina::Configuracion,
         true,
         ControlPagina::vRol},
        {"un host más largo de lo que guarda el árbol",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) {
             // 148 characters against a limit of 100, and the message gives both figures. The two
             // password rows that follow stand on either side of their limit, with 42 refused and
             // 41 accepted; it is counted in typed characters although the protected form is what
             // has to fit.
             c.ajustes.correo.host = QString(148, u'h');
         },
         {QStringLiteral("El valor de \"Host\" es demasiado largo: caben 100 caracteres y tiene 148.")},
         Pagina::Correo,
         true,
         ControlPagina::vHost},
        {"una contraseña de correo que protegida no cabe",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) { c.passwordCorreo = QString(42, u'p'); },
         {QStringLiteral("El valor de \"Pass\" es demasiado largo: caben 41 caracteres y tiene 42.")},
         Pagina::Correo,
         true,
         ControlPagina::edPass},
        {"la contraseña más larga que cabe",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) { c.passwordCorreo = QString(41, u'p'); },
         {},
         std::nullopt,
         false,
         ControlPagina::Ninguno},
        {"sin básculas",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) { c.basculas.clear(); },
         {QStringLiteral("Ingrese una o mas básculas.")},
         Pagina::Basculas,
         false,
         ControlPagina::Ninguno},
        {"una lista tecleada que no es de la empresa",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina& t) {
             // The text is not empty, so the check for a missing price list lets it pass; the id
             // of -1 is what fails. That is a different check, with its own message, and it leads
             // to Envios instead of Configuracion.
             c.lista = -1;
             t.lista = QStringLiteral("Otra");
         },
         {QStringLiteral("Favor de indicar la lista de precio.")},
         Pagina::Envios,
         true,
         ControlPagina::vLista},
        {"una báscula con puerto 0",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) { c.basculas[0].RxPort = 0; },
         {ipYPuerto},
         Pagina::Basculas,
         false,
         ControlPagina::Ninguno},
        {"sin conexión, y luego una báscula sin dirección",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa& s, TextosPagina&) {
             // A closed connection gives its message but does not end the checks. The scale
             // without an address is still reported after it, and the destination is the one set
             // by that later check.
             s.conexiones.LocalDB.cierra();
             c.basculas[0].IpAddress.clear();
         },
         {sinConexion, ipYPuerto},
         Pagina::Basculas,
         false,
         ControlPagina::Ninguno},
        {"sin conexión, y clasificadores sin caducidad general",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa& s, TextosPagina&) {
             // Again two messages, the connection first. The second check sets a focus without a
             // page or edit mode, so the destination holds nothing left over from the connection.
             s.conexiones.LocalDB.cierra();
             c.ajustes.usarClasificadores = true;
             c.ajustes.fechaCadGlobal.clear();
         },
         {sinConexion,
          QStringLiteral("En caso de usar clasificadores se debe especificar una fecha de caducidad general.")},
         std::nullopt,
         false,
         ControlPagina::EdtFechaCad},
        {"sin clasificadores la caducidad general puede quedar vacía",
         [](PaginaConfiguracion::Editados& c, SesionEmpresa&, TextosPagina&) {
             // The same empty date as in the row above, now accepted: it is required only while
             // classifiers are in use.
             c.ajustes.usarClasificadores = false;
             c.ajustes.fechaCadGlobal.clear();
         },
         {},
         std::nullopt,
         false,
         ControlPagina::Ninguno},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each row gets a new session and page, because cambia may have closed the connection or
        // emptied lists that the next row needs. The messages of the row before are cleared with
        // it.
        arranca();
        // Taken before cambia, so it holds the valid texts; the rows about the company or the
        // price list alter this copy and leave the page as it is.
        TextosPagina t = pagina();
        caso.cambia(e(), s(), t);
        const Validacion v = ValidaConfiguracion(p(), s(), t, mensajes_);
        EXPECT_EQ(v.valida, caso.mensajes.isEmpty());
        EXPECT_EQ(textos(), caso.mensajes);
        EXPECT_EQ(v.destino.pagina, caso.pagina);
        EXPECT_EQ(v.destino.edicion, caso.edicion);
        EXPECT_EQ(v.destino.foco, caso.foco);
    }
}

TEST_F(GuardaConfiguracionTest, GuardaArchivosTablaYArbolYAlVolverATodoRegresa)
{
    PaginaConfiguracion::Editados& cf = e();
    // One scale goes by IP address and the other by host name, so both forms make the whole trip
    // through file, table and reload.
    cf.basculas = {bascula(QStringLiteral("192.168.1.41"), 3000), bascula(QStringLiteral("caja2"), 4001)};
    cf.ajustes.correo.host = QStringLiteral("smtp.tienda.demo");
    cf.ajustes.correo.puerto = QStringLiteral("587");
    cf.passwordCorreo = QStringLiteral("secreto del correo");
    cf.ajustes.mostrarVentana = false;
    cf.ajustes.usarClasificadores = true;
    cf.ajustes.fechaCadGlobal = QStringLiteral("12");
    const FinGuardar fin = orquestador_->guarda(pagina(), acceso_);
    EXPECT_TRUE(fin.guardado) << textos().join(u'|').toStdString();
    // This flag tells how far the save got: true here and after a failure halfway, false when the
    // checks or the access stop it before anything is written.
    EXPECT_TRUE(fin.apagaEdicion);
    EXPECT_EQ(acceso_.titulos, QStringList{QStringLiteral("Acceso a la configuración")});
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Se guardó la nueva configuración")});

    {
        // Sections and keys in the order written, the scales numbered by position.
        const ArchivoIni escalas(QStringLiteral("dibalscopScales.ini"), CodigoDePrueba());
        EXPECT_EQ(escalas.secciones(),
                  (QStringList{QStringLiteral("config"), QStringLiteral("scale01"), QStringLiteral("scale02")}));
        EXPECT_EQ(escalas.claves(QStringLiteral("config")),
                  (QStringList{QStringLiteral("scales"), QStringLiteral("showWindow"), QStringLiteral("closeTime")}));
        EXPECT_EQ(escalas.claves(QStringLiteral("scale02")),
                  (QStringList{QStringLiteral("MasterAddress"), QStringLiteral("IpAddress"), QStringLiteral("RxPort"),
                               QStringLiteral("Group")}));
        const std::pair<const char*, const char*> valores[] = {{"config/scales", "2"},
                                                               {"config/showWindow", "0"},
                                                               {"config/closeTime", "2"},
                                                               {"scale01/MasterAddress", "1"},
                                                               {"scale01/IpAddress", "192.168.1.41"},
                                                               {"scale01/RxPort", "3000"},
                                                               {"scale02/MasterAddress", "2"},
                                                               {"scale02/IpAddress", "caja2"},
                                                               {"scale02/RxPort", "4001"},
                                                               {"scale02/Group", "0"}};
        for (const auto& [clave, esperado] : valores) {
            // The key splits at the slash: "scale02/RxPort" gives section "scale02" and key
            // "RxPort".
            const QString k = QString::fromLatin1(clave);
            EXPECT_EQ(escalas.lee(k.section(u'/', 0, 0), k.section(u'/', 1, 1)), QString::fromLatin1(esperado))
                << clave;
        }
    }
    // LIST joins the rows into one text, so one comparison covers their number and their values.
    // The last two figures of each row are 0: the master numbers 1 and 2 of the file are not
    // carried into the table.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(IP_ADDRESS || ':' || RX_PORT || ':' || MASTER_ADDRESS || ':' || GRUPO, "
                                   "' ') FROM DVQ_BASCULAS")),
              QStringLiteral("192.168.1.41:3000:0:0 caja2:4001:0:0"));
    const ArchivoIni ini(QStringLiteral("Zelvanto.ini"), CodigoDePrueba());
    EXPECT_EQ(ini.lee(QStringLiteral("servidor"), QStringLiteral("usuario")), QStringLiteral("DVQ_SYNC_USER"));
    EXPECT_EQ(ini.lee(QStringLiteral("servidor"), QStringLiteral("db_empresa")), QStringLiteral("DEMO"));
    EXPECT_FALSE(ini.lee(QStringLiteral("servidor"), QStringLiteral("passdb")).contains(QStringLiteral("sincro")));
    // The mail password is stored protected.
    const QString guardada = valor(QStringLiteral(
        "SELECT r.VALOR FROM DVQ_REGISTRO r JOIN DVQ_REGISTRO p ON p.REGISTRO_ID = r.PADRE_ID WHERE p.NOMBRE = "
        "'Zelvanto' AND r.NOMBRE = 'Password'"));
    // Comes first because an empty value would also pass the next check. The query joins the tree
    // to itself to take the Password node that hangs directly from Zelvanto.
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(guardada.contains(QStringLiteral("secreto")));

    // Saving again gives the same table and the same file.
    const QByteArray primero = archivo(QStringLiteral("dibalscopScales.ini"));
    e().basculas = cf.basculas;
    EXPECT_TRUE(orquestador_->guarda(pagina(), acceso_).guardado);
    EXPECT_EQ(archivo(QStringLiteral("dibalscopScales.ini")), primero);
    // Two scales saved twice leave 2 rows and not 4: the table ends up with the current list, not
    // with the sum of the saves.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DVQ_BASCULAS")), QStringLiteral("2"));

    // A new start brings every value back.
    arranca();
    // arranca has replaced the page that cf referred to, so from here the values are read through
    // e().
    EXPECT_EQ(e().ajustes.correo.host, QStringLiteral("smtp.tienda.demo"));
    EXPECT_EQ(e().ajustes.correo.puerto, QStringLiteral("587"));
    // Comes back as it was typed although the table holds it protected; the new start uses the
    // same o_.clave as the one that saved it.
    EXPECT_EQ(e().passwordCorreo, QStringLiteral("secreto del correo"));
    EXPECT_FALSE(e().ajustes.mostrarVentana);
    EXPECT_TRUE(e().ajustes.usarClasificadores);
    EXPECT_EQ(e().ajustes.fechaCadGlobal, QStringLiteral("12"));
    // Stops the test here if the size is wrong, since the next lines index the second row.
    ASSERT_EQ(e().basculas.size(), 2U);
    EXPECT_EQ(e().basculas[1].IpAddress, QStringLiteral("caja2"));
    EXPECT_EQ(e().basculas[1].RxPort, 4001);
}

TEST_F(GuardaConfiguracionTest, DiezBasculasSiguenConScale10)
{
    // Eleven rows after the demo's own make twelve, enough to carry the section number from one
    // digit to two.
    for (int i = 1; i <= 11; ++i) {
        e().basculas.push_back(bascula(QStringLiteral("10.0.0.%1").arg(i), 3000));
    }
    ASSERT_TRUE(orquestador_->guarda(pagina(), acceso_).guardado) << textos().join(u'|').toStdString();
    const ArchivoIni ini(QStringLiteral("dibalscopScales.ini"), CodigoDePrueba());
    const QStringList secciones = ini.secciones();
    // Index 0 is the config section, so scale n sits at index n. value() gives an empty text for
    // an index past the end, so a short list fails the comparison instead of the program.
    EXPECT_EQ(secciones.value(9), QStringLiteral("scale09"));
    EXPECT_EQ(secciones.value(10), QStringLiteral("scale10"));
    EXPECT_EQ(secciones.value(12), QStringLiteral("scale12"));
    EXPECT_EQ(ini.lee(QStringLiteral("scale12"), QStringLiteral("MasterAddress")), QStringLiteral("12"));
    EXPECT_EQ(ini.lee(QStringLiteral("config"), QStringLiteral("scales")), QStringLiteral("12"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DVQ_BASCULAS")), QStringLiteral("12"));
}

TEST_F(GuardaConfiguracionTest, SinAccesoOConUnaBasculaIncompletaNadaSeEscribe)
{
    const QByteArray ini = archivo(QStringLiteral("Zelvanto.ini"));
    const QByteArray basculas = archivo(QStringLiteral("dibalscopScales.ini"));
    // Reads the files and the table again on each call and compares them with the state taken
    // above, so it serves after both refusals.
    const auto nadaCambio = [&] {
        EXPECT_EQ(archivo(QStringLiteral("Zelvanto.ini")), ini);
        EXPECT_EQ(archivo(QStringLiteral("dibalscopScales.ini")), basculas);
        EXPECT_EQ(valor(QStringLiteral("SELECT LIST(IP_ADDRESS) FROM DVQ_BASCULAS")), QStringLiteral("127.0.0.1"));
    };
    // A complete row, so the checks pass and the save gets as far as the access prompt, with a
    // change that would show in the file and the table if it were written.
    e().basculas.push_back(bascula(QStringLiteral("10.0.0.2"), 3000));
    acceso_.admite = false;
    FinGuardar fin = orquestador_->guarda(pagina(), acceso_);
    EXPECT_FALSE(fin.guardado);
    // A refused access leaves the page in edit mode and shows no message.
    EXPECT_FALSE(fin.apagaEdicion);
    EXPECT_TRUE(textos().isEmpty());
    nadaCambio();

    // Past the checks, as the tray's "Salir" could leave it: the save refuses the row itself.
    acceso_.admite = true;
    // guarda would stop at the checks with this port, so GuardaConfiguracion is called directly,
    // with access granted, to reach its own test of the row.
    e().basculas.back().RxPort = 0;
    const Guardado g = GuardaConfiguracion(p(), s(), pagina(), mensajes_, acceso_, ClaveInstalacion(o_.clave));
    EXPECT_EQ(g.fin, Guardado::Fin::Incompleta);
    EXPECT_EQ(g.destino.pagina, Pagina::Basculas);
    nadaCambio();
}

TEST_F(GuardaConfiguracionTest, UnFalloAMitadDiceQueSeGuardoYQueNo)
{
    // The session's connection is let go first, since Firebird can refuse to drop a table that
    // another connection is using.
    orquestador_.reset();
    EjecutaScript(empresa_, QStringLiteral("DROP TABLE DVQ_BASCULAS;"));
    arranca(false);
    e().basculas = {bascula(QStringLiteral("10.0.0.9"), 3000)};
    e().ajustes.correo.host = QStringLiteral("otro.host");
    const FinGuardar fin = orquestador_->guarda(pagina(), acceso_);
    EXPECT_FALSE(fin.guardado);
    // Part of the configuration is already stored by then, so edit mode ends even though guardado
    // is false.
    EXPECT_TRUE(fin.apagaEdicion);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    // The text follows the order of the save: the two files, the price list with the role, the
    // scale table, then the mail and sending settings. With the table gone it breaks at the third,
    // so what came before is listed as saved, and that step and the one after it as not saved.
    const MensajeMostrado& m = mensajes_.mostrados[0];
    EXPECT_EQ(m.titulo, QStringLiteral("Error"));
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("Error: \r"))) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(QStringLiteral(
        "\r\rSe guardó: Zelvanto.ini, dibalscopScales.ini, la lista de precio y el rol de clave.\rNo se guardó: la "
        "tabla de básculas, los ajustes de correo y de envío.")))
        << m.texto.toStdString();
    // The steps done before the failure are not undone: the file already holds the new scale that
    // the table could not take.
    EXPECT_TRUE(archivo(QStringLiteral("dibalscopScales.ini")).contains("IpAddress=10.0.0.9"));
    // On a case-sensitive file system these are two different names, so either one counts.
    EXPECT_TRUE(QFile::exists(QStringLiteral("dibalscopResults.txt")) ||
                QFile::exists(QStringLiteral("dibalscopResults.Txt")));
}

TEST_F(GuardaConfiguracionTest, UnDiscoLlenoDejaElArchivoViejoYDiceQueNoSeGuardo)
{
    const QByteArray ini = archivo(QStringLiteral("Zelvanto.ini"));
    const QByteArray basculas = archivo(QStringLiteral("dibalscopScales.ini"));
    // Without this, a missing file would read as empty both before and after and the comparison at
    // the end would prove nothing.
    ASSERT_FALSE(ini.isEmpty());
    e().ajustes.correo.host = QStringLiteral("otro.host");
    FinGuardar fin;
    {
        // The full disk lasts for this block only, so it is over before the checks read files and
        // print; fin is declared outside to outlive it.
        const DiscoLleno lleno;
        fin = orquestador_->guarda(pagina(), acceso_);
    }
    EXPECT_FALSE(fin.guardado);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textos().join(u'|').toStdString();
    const QString& texto = mensajes_.mostrados[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("el archivo no puede crecer más"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\rNo se guardó: Zelvanto.ini, dibalscopScales.ini,")))
        << texto.toStdString();
    // The search respects case, so the "se guardó" inside "No se guardó:" does not match. With the
    // first file refused there is nothing to list as saved.
    EXPECT_FALSE(texto.contains(QStringLiteral("Se guardó:"))) << texto.toStdString();
    EXPECT_EQ(archivo(QStringLiteral("Zelvanto.ini")), ini);
    EXPECT_EQ(archivo(QStringLiteral("dibalscopScales.ini")), basculas);
}

TEST_F(GuardaConfiguracionTest, GuardarRespetaLosPermisosDelArchivo)
{
    // It holds the database login: closed to others, it stays closed.
    const QString ini = QStringLiteral("Zelvanto.ini");
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));
    e().ajustes.correo.host = QStringLiteral("otro.host");
    ASSERT_TRUE(orquestador_->guarda(pagina(), acceso_).guardado) << textos().join(u'|').toStdString();
    // QFileInfo also reports what the user running the test may do, as ReadUser and WriteUser.
    // Those bits are masked off to leave only the owner, group and others.
    EXPECT_EQ(QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // Made read-only by its owner: refused and said, the file as it was.
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray antes = archivo(ini);
    // The first save left its success message; without this the count of one below would find two.
    mensajes_.mostrados.clear();
    e().ajustes.correo.host = QStringLiteral("tercer.host");
    EXPECT_FALSE(orquestador_->guarda(pagina(), acceso_).guardado);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textos().join(u'|').toStdString();
    const QString& texto = mensajes_.mostrados[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("el archivo es de solo lectura"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\rNo se guardó: Zelvanto.ini,"))) << texto.toStdString();
    EXPECT_EQ(archivo(ini), antes);
    EXPECT_EQ(QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(GuardaConfiguracionTest, UnValorQueNoCabeNoEmpiezaAGuardar)
{
    const QByteArray ini = archivo(QStringLiteral("Zelvanto.ini"));
    const QString tabla = valor(QStringLiteral("SELECT LIST(IP_ADDRESS) FROM DVQ_BASCULAS"));
    e().basculas.push_back(bascula(QStringLiteral("10.0.0.2"), 3000));
    // One valid change, the new scale, and one value that does not fit, so the test can see that
    // the valid one is held back too.
    e().ajustes.correo.host = QString(148, u'h');
    const FinGuardar fin = orquestador_->guarda(pagina(), acceso_);
    EXPECT_FALSE(fin.guardado);
    EXPECT_FALSE(fin.apagaEdicion);
    EXPECT_EQ(fin.destino.foco, ControlPagina::vHost);
    // The lengths are checked ahead of the access, so nobody is asked for it on behalf of a save
    // that cannot go through.
    EXPECT_TRUE(acceso_.titulos.isEmpty());
    EXPECT_EQ(archivo(QStringLiteral("Zelvanto.ini")), ini);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(IP_ADDRESS) FROM DVQ_BASCULAS")), tabla);
}

TEST_F(GuardaConfiguracionTest, UnValorDelArbolQueNoSeGuardoDetieneElGuardadoYLoDice)
{
    // The trigger fails only on updates of the node named 'Lista Precio', so the files are written
    // and the tree refuses in the middle of the save. SET TERM changes the terminator to ^ because
    // the body of the trigger has semicolons of its own.
    EjecutaScript(empresa_, QStringLiteral("CREATE EXCEPTION NO_SE_GUARDA 'la lista no se cambia';\n"
                                           "GRANT USAGE ON EXCEPTION NO_SE_GUARDA TO PUBLIC;\n"
                                           "SET TERM ^ ;\n"
                                           "CREATE TRIGGER NO_LISTA FOR DVQ_REGISTRO BEFORE UPDATE AS BEGIN\n"
                                           "  IF (NEW.NOMBRE = 'Lista Precio') THEN EXCEPTION NO_SE_GUARDA;\n"
                                           "END^\n"
                                           "SET TERM ; ^\n"));
    // Starts again so that the session works on a connection opened after the script ran.
    arranca();
    e().ajustes.correo.host = QStringLiteral("otro.host");
    const FinGuardar fin = orquestador_->guarda(pagina(), acceso_);
    EXPECT_FALSE(fin.guardado);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textos().join(u'|').toStdString();
    const QString& texto = mensajes_.mostrados[0].texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Error: \rNo fue posible guardar la configuración de la empresa: ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("la lista no se cambia"))) << texto.toStdString();
    // One step earlier than with the missing table: only the two files are listed as saved, and
    // the steps after the price list are not tried.
    EXPECT_TRUE(texto.endsWith(QStringLiteral(
        "\r\rSe guardó: Zelvanto.ini, dibalscopScales.ini.\rNo se guardó: la lista de precio y el rol de clave, la "
        "tabla de básculas, los ajustes de correo y de envío.")))
        << texto.toStdString();
    // The failed save must not leave its transaction open, or it would still be holding its
    // changes when the user tries again.
    EXPECT_FALSE(s().conexiones.TranUPD.activa());
}
