/*
 * Drives the orchestrator through loading its settings, changing company, opening the schema
 * installer and listening for price changes, against databases made for each test. Typically a
 * test writes Zelvanto.ini, enters the working folder and calls carga(), then inspects the page
 * and the session that the load filled. The orchestrator is built at its first use, so the ini,
 * the timings and the choice of installation have to be settled before that. Message boxes,
 * windows and the scale are doubles that record or count what reaches them.
 */
#include "app/Orquestador.h"
#include "dispatch/BibliotecaBascula.h"
#include "fixtures/InstalacionMicrosip.h"
#include "maintenance/InstaladorEsquema.h"
#include "notify/Bitacora.h"
#include "platform/ArchivoIni.h"
#include "support/BasculaContada.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Espera.h"
#include "support/Grabadores.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// The settings of a configured company, as the save of the configuration leaves them.
const QString kArbol = QStringLiteral(
    "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID) VALUES ('Zelvanto', 'F', 0);\n"
    "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID) SELECT 'Config', 'F', REGISTRO_ID FROM DVQ_REGISTRO WHERE "
    "NOMBRE = "
    "'Zelvanto';\n"
    "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT 'Lista Precio', 'V', REGISTRO_ID, '%1' FROM "
    "DVQ_REGISTRO WHERE NOMBRE = 'Config';\n"
    "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT 'Rol_clave', 'V', REGISTRO_ID, '17' FROM "
    "DVQ_REGISTRO WHERE NOMBRE = 'Config';\n"
    "INSERT INTO DVQ_REGISTRO (NOMBRE, TIPO, PADRE_ID, VALOR) SELECT v.N, 'V', r.REGISTRO_ID, v.V FROM DVQ_REGISTRO r "
    "CROSS JOIN (SELECT 'MostrarVentanaEnvios' N, '%2' V FROM RDB$DATABASE UNION ALL SELECT 'UsarClasificadores', 'S' "
    "FROM RDB$DATABASE UNION ALL SELECT 'FechaCadGlobal', '15' FROM RDB$DATABASE UNION ALL SELECT 'Aplicar', 'N' FROM "
    "RDB$DATABASE UNION ALL SELECT 'CorreoRem', 'bascula@tienda.mx' FROM RDB$DATABASE UNION ALL SELECT 'Password', "
    "'%3' FROM RDB$DATABASE UNION ALL SELECT 'Host', 'smtp.tienda.mx' FROM RDB$DATABASE UNION ALL SELECT 'Puerto', "
    "'587' FROM RDB$DATABASE UNION ALL SELECT 'CorreoDes', 'gerente@tienda.mx' FROM RDB$DATABASE) v WHERE "
    "r.NOMBRE = 'Zelvanto' AND r.PADRE_ID = 0;\n"
    // A UNION of literals pads them to one CHAR length.
    "UPDATE DVQ_REGISTRO SET NOMBRE = TRIM(NOMBRE), VALOR = TRIM(VALOR);\n");

// The settings tree goes only into EMPRESA; ZETA serves as a second company to switch to. SetUp
// does not touch the orchestrator, so a test can still change the ini, tiempos_ or the
// installation before carga().
class ConfiguracionTest : public ::testing::Test, protected ConAplicacion<QCoreApplication> {
protected:
    // The installation has to exist before guardaArbol(), which runs its script on the EMPRESA
    // database. The companies are given out of alphabetical order, and the load test expects them
    // sorted.
    void SetUp() override
    {
        microsip_ = std::make_unique<InstalacionMicrosip>(
            carpeta_.ruta(), QList<EmpresaPrueba>{{QStringLiteral("ZETA")}, {QStringLiteral("EMPRESA")}});
        microsip_->escribeProgramDataLocal();
        QDir().mkpath(trabajo());
        guardaArbol(QStringLiteral("42"), QStringLiteral("S"));
    }

    QString trabajo() const { return carpeta_.ruta(QStringLiteral("trabajo")); }

    // Rows other than Zelvanto_DB are deleted first, so a second call replaces the tree that SetUp
    // wrote instead of adding another Config branch. `lista` is the id of the price list,
    // `ventana` the raw text of MostrarVentanaEnvios. The three-argument arg() replaces the
    // markers in one pass, so a percent sign in the protected password is not taken for a marker.
    void guardaArbol(const QString& lista, const QString& ventana) const
    {
        EjecutaScript(microsip_->empresa(QStringLiteral("EMPRESA")),
                      QStringLiteral("DELETE FROM DVQ_REGISTRO WHERE NOMBRE <> 'Zelvanto_DB';\n") +
                          kArbol.arg(lista, ventana, clave_.protege(QStringLiteral("correo secreto"))));
    }

    // Writes each pair under [servidor]. A key left out of the list stays absent from the file,
    // and the test on the deployment password depends on that.
    void escribeIni(const QList<std::pair<QString, QString>>& claves) const
    {
        ArchivoIni ini(trabajo() + QStringLiteral("/Zelvanto.ini"), CodigoDePrueba());
        for (const auto& [k, v] : claves) {
            ini.escribe(QStringLiteral("servidor"), k, v);
        }
    }

    // A bare Microsip company, NUEVA, of another installation, named by the settings file.
    std::unique_ptr<InstalacionMicrosip> empresaSinEsquema() const
    {
        // The caller owns the result, keeps it for the whole test and passes its comun() to
        // carga(); otherwise the orchestrator would be built on the fixture's own installation,
        // which has no NUEVA.
        auto otra = std::make_unique<InstalacionMicrosip>(
            carpeta_.ruta(QStringLiteral("otra")), QList<EmpresaPrueba>{{QStringLiteral("NUEVA"), Empresa::Erp}});
        otra->escribeProgramDataLocal();
        escribeIni({{QStringLiteral("conexion"), QStringLiteral("Local")},
                    {QStringLiteral("passdb"), QStringLiteral("eA==")},
                    {QStringLiteral("db_empresa"), QStringLiteral("NUEVA")}});
        return otra;
    }
    // LOCAL and empresa differ in case from the names Local and EMPRESA they have to match, so a
    // load with these settings relies on lookups that ignore case.
    void escribeIniCompleto() const
    {
        escribeIni({{QStringLiteral("usuario"), QStringLiteral("DVQ_SYNC_USER")},
                    {QStringLiteral("conexion"), QStringLiteral("LOCAL")},
                    {QStringLiteral("passdb"), clave_.protege(QStringLiteral("sincro"))},
                    {QStringLiteral("db_empresa"), QStringLiteral("empresa")}});
    }

    // Made at its first use, on the Microsip installation in `comun` (the fixture's by default).
    Orquestador& orquestador(const QString& comun = {})
    {
        // `comun` counts only in the call that builds the orchestrator and is ignored later.
        // pagina(), sesion() and carga() all come through here, so a test on another installation
        // must call carga(comun) first, or the others would build it on the fixture's
        // installation.
        if (!orquestador_) {
            equipo_ = std::make_unique<AjustesEquipo>(
                EquipoDePrueba(carpeta_.ruta(), comun.isEmpty() ? microsip_->comun() : comun, clave_.ruta()));
            orquestador_ = std::make_unique<Orquestador>(
                Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_,
                                    QStringLiteral("cG9yb21pc2lvbg=="), tiempos_});
        }
        return *orquestador_;
    }
    PaginaConfiguracion& pagina() { return orquestador().pagina(); }
    SesionEmpresa& sesion() { return orquestador().sesion(); }
    Arranque carga(const QString& comun = {}) { return orquestador(comun).cargaConfiguracion(); }

    QStringList textosMostrados() const
    {
        QStringList r;
        for (const auto& m : mensajes_.mostrados) {
            r.append(m.texto);
        }
        return r;
    }

    // Counts the lines that contain the text, case included. A log that cannot be opened, such as
    // one not yet created, counts as 0, so this can serve as the condition of a wait. Latin-1 maps
    // each byte to one character, so texts with accents match only if the log is written in that
    // encoding.
    int lineasDelLog(const QString& contiene) const
    {
        QFile f(bitacora_.archivoLog());
        if (!f.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return static_cast<int>(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")).filter(contiene).size());
    }

    // The full settings loaded, with listener timings of a second or less; the cycles that run land in
    // `fines`.
    void cargaConTiemposCortos(std::vector<FinCiclo>& fines)
    {
        using std::chrono::milliseconds;
        // Set before carga(), which builds the orchestrator with them. The 1000 ms shows up in the
        // log as "en 1 s", and 100 and 400 ms bound the pause between retries.
        tiempos_ = {milliseconds(200), milliseconds(1000), milliseconds(100), milliseconds(400)};
        escribeIniCompleto();
        QDir().mkpath(carpeta_.ruta(QStringLiteral("Zelvanto")));
        // A failure here ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(carga(), Arranque::Lista);
        // Connected after the load, so only later cycles are counted. The lambda keeps a
        // reference: `fines` must outlive any event processing that can end a cycle.
        QObject::connect(&orquestador(), &Orquestador::cicloTerminado, [&fines](FinCiclo f) { fines.push_back(f); });
    }

    // Declared first because clave_ and bitacora_ take their paths from it when they are built.
    CarpetaPrueba carpeta_;
    TiemposEscucha tiempos_;
    std::unique_ptr<InstalacionMicrosip> microsip_;
    // Protects the passwords that the tests store; its path also goes to EquipoDePrueba, so that
    // they can be read back with the same key.
    ClaveInstalacion clave_{carpeta_.ruta(QStringLiteral("Zelvanto.key"))};
    MensajesGrabados mensajes_;
    Bitacora bitacora_{RutasDravonquil(carpeta_.ruta()), FormatosRegionales(), CodigoDePrueba()};
    LogPantallaGrabado log_;
    VentanaPrincipalGrabada ventana_;
    BasculaContada bascula_;
    std::unique_ptr<AjustesEquipo> equipo_;
    // Declared last so that it is destroyed first, while the windows, log, scale and settings it
    // was given still exist.
    std::unique_ptr<Orquestador> orquestador_;
};

}  // namespace

TEST_F(ConfiguracionTest, CargaCompletaDesdeElArchivoYElArbol)
{
    escribeIniCompleto();
    const EnCarpeta en(trabajo());
    ASSERT_EQ(carga(), Arranque::Lista) << textosMostrados().join(u'|').toStdString();
    PaginaConfiguracion& c = pagina();
    SesionEmpresa& s = sesion();
    EXPECT_TRUE(mensajes_.mostrados.empty()) << textosMostrados().join(u'|').toStdString();
    EXPECT_EQ(ventana_.instaladores, 0);

    EXPECT_EQ(s.conexiones.credenciales.usuario, QStringLiteral("DVQ_SYNC_USER"));
    EXPECT_EQ(s.conexiones.credenciales.password, QStringLiteral("sincro"));
    // If no connection were selected, the index -1 would become a huge size_t and at() would throw
    // instead of reading outside the list.
    EXPECT_EQ(c.listas.conexiones.at(static_cast<size_t>(c.editados.conexion)).nombre, QStringLiteral("Local"));
    EXPECT_TRUE(c.listas.conectaHabilitado);
    EXPECT_EQ(c.listas.empresas, (QStringList{QStringLiteral("EMPRESA"), QStringLiteral("ZETA")}));
    EXPECT_EQ(c.editados.empresa, 0);
    EXPECT_TRUE(s.conexiones.LocalDB.abierta());
    EXPECT_EQ(s.conexiones.DBB, microsip_->empresa(QStringLiteral("EMPRESA")));
    EXPECT_EQ(s.conexiones.fbMetadatos.baseDatos, microsip_->datos() + QStringLiteral("System/Metadatos.fdb"));
    EXPECT_FALSE(s.conexiones.fbConfig.abierta());  // open only while listing the companies
    EXPECT_EQ(s.verificador.VersionMicrosip(), QStringLiteral("7.21.5"));

    EXPECT_EQ(c.listas.precios, (QStringList{QStringLiteral("Mayoreo"), QStringLiteral("Precio de lista")}));
    EXPECT_EQ(c.listas.idsPrecio, (QStringList{QStringLiteral("43"), QStringLiteral("42")}));
    EXPECT_EQ(c.guardados.listaPrecio, QStringLiteral("42"));
    // precios and idsPrecio run in parallel, in order of name. The tree holds id 42, which is at
    // position 1, so that is the selected row.
    EXPECT_EQ(c.editados.lista, 1);
    EXPECT_TRUE(c.listas.listaHabilitada);
    ASSERT_EQ(c.listas.roles.size(), 3U);
    EXPECT_EQ(c.listas.roles[0].Nombre, QStringLiteral("Clave bascula"));
    EXPECT_EQ(c.listas.roles[1].Nombre, QStringLiteral("Clave principal"));
    EXPECT_EQ(c.listas.roles[2].Nombre, QStringLiteral("Código de barras"));
    EXPECT_EQ(c.editados.ajustes.rolClave, QStringLiteral("17"));
    EXPECT_FALSE(c.listas.actualizarHabilitado);

    EXPECT_TRUE(c.editados.ajustes.mostrarVentana);
    EXPECT_TRUE(c.editados.ajustes.usarClasificadores);
    EXPECT_TRUE(c.guardados.usarClasificadores);
    EXPECT_EQ(c.editados.ajustes.fechaCadGlobal, QStringLiteral("15"));
    EXPECT_FALSE(c.editados.ajustes.aplicar);
    EXPECT_FALSE(c.guardados.aplicar);
    EXPECT_EQ(c.editados.ajustes.correo.remitente, QStringLiteral("bascula@tienda.mx"));
    // The tree holds this password protected with clave_; the page gets it back as plain text.
    EXPECT_EQ(c.editados.passwordCorreo, QStringLiteral("correo secreto"));
    EXPECT_EQ(c.editados.ajustes.correo.host, QStringLiteral("smtp.tienda.mx"));
    EXPECT_EQ(c.editados.ajustes.correo.puerto, QStringLiteral("587"));
    EXPECT_EQ(c.editados.ajustes.correo.destinos, QStringLiteral("gerente@tienda.mx"));
    // With an ini present this file is not created; the next test expects it when there is none.
    EXPECT_FALSE(QFile::exists(trabajo() + QStringLiteral("/LogZelvanto.text")));
}

TEST_F(ConfiguracionTest, SinArchivoDeConfiguracionSoloLaLineaDeInicio)
{
    const EnCarpeta en(trabajo());
    EXPECT_EQ(carga(), Arranque::SinConfigurar);
    PaginaConfiguracion& c = pagina();
    SesionEmpresa& s = sesion();
    EXPECT_TRUE(mensajes_.mostrados.empty());
    EXPECT_FALSE(s.conexiones.LocalDB.abierta());
    EXPECT_TRUE(c.editados.ajustes.mostrarVentana);
    // The tree in EMPRESA does have a sender, so an empty one shows that the load did not take its
    // settings from there.
    EXPECT_EQ(c.editados.ajustes.correo.remitente, QString());
    QFile f(trabajo() + QStringLiteral("/LogZelvanto.text"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith(": \r\nCrear archivo log.\r\n"));
}

TEST_F(ConfiguracionTest, ConexionQueYaNoExisteTerminaConElErrorDeLaPrimeraLectura)
{
    escribeIni({{QStringLiteral("conexion"), QStringLiteral("Borrada")},
                {QStringLiteral("db_empresa"), QStringLiteral("EMPRESA")}});
    const EnCarpeta en(trabajo());
    // The load shows two boxes and then lets the exception out. The orchestrator was stored before
    // the load began, so pagina() below still returns the one that failed, with whatever it had
    // filled in.
    EXPECT_ANY_THROW(carga());
    PaginaConfiguracion& c = pagina();
    EXPECT_TRUE(c.listas.empresas.isEmpty());
    ASSERT_EQ(mensajes_.mostrados.size(), 2U);
    for (const auto& m : mensajes_.mostrados) {
        EXPECT_TRUE(m.texto.startsWith(QStringLiteral("No fue posible guardar la configuración de la empresa: ")));
    }
}

TEST_F(ConfiguracionTest, EmpresaQueElCatalogoNoListaDeshabilitaLasListas)
{
    escribeIni({{QStringLiteral("conexion"), QStringLiteral("Local")},
                {QStringLiteral("passdb"), QStringLiteral("eA==")},
                {QStringLiteral("db_empresa"), QStringLiteral("OTRA")}});
    const EnCarpeta en(trabajo());
    // The connection works, so both companies are listed; OTRA is not among them, so the company
    // database stays closed, the lists are disabled and the load ends in an exception.
    EXPECT_ANY_THROW(carga());
    PaginaConfiguracion& c = pagina();
    SesionEmpresa& s = sesion();
    EXPECT_FALSE(c.listas.listaHabilitada);
    EXPECT_EQ(c.listas.empresas.size(), 2);
    EXPECT_FALSE(s.conexiones.LocalDB.abierta());
}

TEST_F(ConfiguracionTest, ValoresQueNoCasanYContrasenasDeRespaldo)
{
    guardaArbol(QStringLiteral("99"), QStringLiteral("s"));
    // No "usuario"; "passdb" empty, so "password" (Base64) gives the password.
    escribeIni({{QStringLiteral("conexion"), QStringLiteral("Local")},
                {QStringLiteral("passdb"), QString()},
                {QStringLiteral("db_empresa"), QStringLiteral("EMPRESA")},
                {QStringLiteral("password"), QStringLiteral("cmVzcGFsZG8=")}});
    const EnCarpeta en(trabajo());
    ASSERT_EQ(carga(), Arranque::Lista);
    PaginaConfiguracion& c = pagina();
    SesionEmpresa& s = sesion();
    EXPECT_EQ(s.conexiones.credenciales.usuario, QStringLiteral("DVQ_SYNC_USER"));
    EXPECT_EQ(s.conexiones.credenciales.password, QStringLiteral("respaldo"));
    // Id 99 matches neither price list (43 and 42): the stored value is kept as read and the
    // selection becomes -1, no row.
    EXPECT_EQ(c.guardados.listaPrecio, QStringLiteral("99"));
    EXPECT_EQ(c.editados.lista, -1);
    EXPECT_FALSE(c.editados.ajustes.mostrarVentana);  // "s" is not "S"
}

TEST_F(ConfiguracionTest, SinContrasenaEnElArchivoSeUsaLaDelDespliegue)
{
    escribeIni({{QStringLiteral("conexion"), QStringLiteral("Local")},
                {QStringLiteral("db_empresa"), QStringLiteral("EMPRESA")}});
    const EnCarpeta en(trabajo());
    ASSERT_EQ(carga(), Arranque::Lista);
    SesionEmpresa& s = sesion();
    // With neither passdb nor password in the ini, the password comes from the Base64 text given
    // to Orquestador::Partes.
    EXPECT_EQ(s.conexiones.credenciales.password, QStringLiteral("poromision"));
}

TEST_F(ConfiguracionTest, CambioDeEmpresaYRutasDerivadas)
{
    escribeIniCompleto();
    const EnCarpeta en(trabajo());
    ASSERT_EQ(carga(), Arranque::Lista);
    PaginaConfiguracion& c = pagina();
    SesionEmpresa& s = sesion();

    Orquestador& o = orquestador();
    // Loading alone does not start the listener; a change of company or activaEscucha() does.
    EXPECT_FALSE(o.escuchando());
    EXPECT_EQ(o.cambiaEmpresa(QStringLiteral("zeta")), Arranque::Lista);
    EXPECT_EQ(s.conexiones.DBB, microsip_->empresa(QStringLiteral("ZETA")));
    EXPECT_TRUE(c.listas.listaHabilitada);
    EXPECT_EQ(c.editados.lista, -1);  // the tree is not reloaded on a change of company
    EXPECT_TRUE(o.escuchando());      // the listener follows the company

    // Typed text that selects no company tries "<data folder>.FDB".
    EXPECT_EQ(o.cambiaEmpresa(QStringLiteral("NINGUNA")), Arranque::SinConfigurar);
    EXPECT_FALSE(c.listas.listaHabilitada);
    EXPECT_EQ(s.conexiones.DBB, microsip_->datos() + QStringLiteral(".FDB"));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_TRUE(
        mensajes_.mostrados[0].texto.startsWith(QStringLiteral("No fue posible encontrar la base de datos: \r\r") +
                                                microsip_->datos() + QStringLiteral(".FDB ")));
    EXPECT_FALSE(o.escuchando());  // nothing to listen to: no second box for the same failure

    // Backslashes in the data folder give backslashes before the file names.
    c.listas.conexiones = {
        {QStringLiteral("W"), TConn{QStringLiteral("srv"), QStringLiteral("srv:C:\\Microsip datos")}}};
    c.editados.conexion = 0;
    o.conectaServidor();
    // File names are joined to the folder with no separator in between, so a data folder has to
    // bring its own: this one ends in "datos" and gives "datosSystem". The backslash after System
    // follows those in the folder; the load test, with a slash path, gets a slash.
    EXPECT_EQ(s.conexiones.fbConfig.baseDatos, QStringLiteral("srv:C:\\Microsip datosSystem\\CONFIG.FDB"));
    EXPECT_EQ(s.conexiones.fbMetadatos.baseDatos, QStringLiteral("srv:C:\\Microsip datosSystem\\Metadatos.fdb"));
    EXPECT_TRUE(c.listas.empresas.isEmpty());
    EXPECT_FALSE(ventana_.esperando);
}

TEST_F(ConfiguracionTest, UnaEmpresaSinElEsquemaAbreElInstalador)
{
    const auto otra = empresaSinEsquema();
    const EnCarpeta en(trabajo());
    // No action is set in ventana_.alAbrirInstalador, so the window is counted as opened but
    // installs nothing, and reading the tree then throws.
    EXPECT_ANY_THROW(carga(otra->comun()));  // the tree does not exist yet
    const PaginaConfiguracion& c = pagina();
    EXPECT_EQ(ventana_.instaladores, 1);
    ASSERT_FALSE(mensajes_.mostrados.empty());
    EXPECT_EQ(mensajes_.mostrados[0].texto, QStringLiteral("Es necesario actualizar la base de datos para continuar"));
    EXPECT_EQ(c.listas.precios.size(), 2);  // the lists load whatever the check said
}

TEST_F(ConfiguracionTest, LasListasSeLeenDeNuevoTrasElInstalador)
{
    const auto otra = empresaSinEsquema();
    const EnCarpeta en(trabajo());
    // The user installs the schema in the window that opens.
    VentanaInstaladorGrabada instalador;
    instalador.pass = QStringLiteral("masterkey");
    // Runs inside carga(), when the installer window is asked for. sesion() hands back the session
    // being loaded, because the orchestrator is stored before the load begins, so the schema is
    // installed through the same connections that the load goes on to use.
    ventana_.alAbrirInstalador = [&] {
        SesionEmpresa& s = sesion();
        InstaladorEsquema(s.conexiones, s.registro, s.verificador, instalador, FormatosRegionales()).bIniciaClick();
    };
    EXPECT_NO_THROW(carga(otra->comun())) << textosMostrados().join(u'|').toStdString();
    EXPECT_EQ(ventana_.instaladores, 1);
    const PaginaConfiguracion& c = pagina();
    QStringList roles;
    for (const RolClave& r : c.listas.roles) {
        roles.append(r.Nombre);
    }
    // The sign that the roles were read after the installation, not before it.
    EXPECT_TRUE(roles.contains(QStringLiteral("Clave bascula"))) << roles.join(u'|').toStdString();
    EXPECT_EQ(c.listas.precios.size(), 2);
}

TEST_F(ConfiguracionTest, UnCambioDePrecioAnunciadoDaUnCiclo)
{
    escribeIniCompleto();
    const EnCarpeta en(trabajo());
    QDir().mkpath(carpeta_.ruta(QStringLiteral("Zelvanto")));
    Orquestador& o = orquestador();
    ASSERT_EQ(carga(), Arranque::Lista);
    o.activaEscucha();
    o.activaEscucha();  // re-registering still gives one cycle per change
    ASSERT_TRUE(o.escuchando());
    std::vector<FinCiclo> fines;
    // Connected before the events are posted, so no cycle can end unseen.
    QObject::connect(&o, &Orquestador::cicloTerminado, [&](FinCiclo f) { fines.push_back(f); });

    // Two posts committed together: one alert, one cycle.
    EjecutaScript(microsip_->empresa(QStringLiteral("EMPRESA")),
                  QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN POST_EVENT 'Zelvanto'; POST_EVENT 'Zelvanto'; "
                                 "END^\nSET TERM ; ^\n"));
    HastaQue([&] { return !fines.empty(); }, 30000);
    ASSERT_EQ(fines.size(), 1U) << textosMostrados().join(u'|').toStdString();
    EXPECT_EQ(ventana_.minimizaciones, 1);
    EXPECT_EQ(bascula_.llamadas, 1);
    // Nothing more comes: the timer stopped with the cycle.
    HastaQue([] { return false; }, 500);
    // The wait above has a condition that is never true, so it lasts its full 500 ms and gives a
    // second cycle time to appear.
    EXPECT_EQ(fines.size(), 1U);
    EXPECT_EQ(bascula_.llamadas, 1);
}

TEST_F(ConfiguracionTest, LaEscuchaQueNoAbreLoDiceUnaVezYVuelveSola)
{
    const QString empresa = microsip_->empresa(QStringLiteral("EMPRESA"));
    const EnCarpeta en(trabajo());
    std::vector<FinCiclo> fines;
    ASSERT_NO_FATAL_FAILURE(cargaConTiemposCortos(fines));
    Orquestador& o = orquestador();
    // A reference to the live session: assigning DBB below changes the path that the next retry
    // opens, with no new activation.
    Conexiones& c = o.sesion().conexiones;

    // First the listener cannot even open: the message once for the attempt, and it keeps trying
    // without a box each time (every 100 to 400 ms here).
    c.DBB = carpeta_.ruta(QStringLiteral("NO_ESTA.FDB"));
    o.activaEscucha();
    HastaQue([] { return false; }, 1500);
    // At pauses of up to 400 ms, 1500 ms leave room for several retries, yet one box and one log
    // line are expected for the whole series.
    ASSERT_EQ(mensajes_.mostrados.size(), 1U) << textosMostrados().join(u'|').toStdString();
    EXPECT_TRUE(
        mensajes_.mostrados[0].texto.startsWith(QStringLiteral("Ocurrió un error al conectar a la base de datos:\r")))
        << mensajes_.mostrados[0].texto.toStdString();
    EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Aviso del sistema"));
    const QString perdida = QStringLiteral("Escucha de cambios de precio perdida: ");
    EXPECT_EQ(lineasDelLog(perdida), 1);
    // Another activation is another attempt: said once more.
    o.activaEscucha();
    HastaQue([] { return false; }, 500);
    EXPECT_EQ(mensajes_.mostrados.size(), 2U);

    // The company's own path: it opens, hears its heartbeat, and runs one cycle for what it missed.
    c.DBB = empresa;
    const QString vuelta = QStringLiteral("Escucha de cambios de precio restablecida.");
    // Waits for the log line and the cycle together, so the test does not depend on which comes
    // first.
    ASSERT_TRUE(HastaQue([&] { return lineasDelLog(vuelta) == 1 && !fines.empty(); }, 30000));
    HastaQue([] { return false; }, 1000);
    // No price change was posted: this is the cycle run on recovery, to cover what may have been
    // announced meanwhile. A second one would mean that later heartbeats start cycles too.
    EXPECT_EQ(fines.size(), 1U);
    EXPECT_TRUE(o.escuchando());
}

TEST_F(ConfiguracionTest, UnCanalQueNoEntregaLoDescubreElLatidoYLaEscuchaVuelve)
{
    // A copy of the company, made while nothing has it open: a listener there registers and answers
    // pings, but the heartbeats posted on the company never reach it.
    const QString empresa = microsip_->empresa(QStringLiteral("EMPRESA"));
    const QString sorda = carpeta_.ruta(QStringLiteral("SORDA.FDB"));
    ASSERT_TRUE(QFile::copy(empresa, sorda));
    const EnCarpeta en(trabajo());
    std::vector<FinCiclo> fines;
    ASSERT_NO_FATAL_FAILURE(cargaConTiemposCortos(fines));
    Orquestador& o = orquestador();
    Conexiones& c = o.sesion().conexiones;
    c.DBB = sorda;
    o.activaEscucha();

    // The 1 s is the limit set by cargaConTiemposCortos(). The channel opens here without error,
    // so only the missing heartbeat can reveal the loss.
    const QString perdida = QStringLiteral("Escucha de cambios de precio perdida: el latido no volvió en 1 s");
    ASSERT_TRUE(HastaQue([&] { return lineasDelLog(perdida) == 1; }, 30000))
        << textosMostrados().join(u'|').toStdString();
    // Losing the channel starts no cycle; only its return does.
    EXPECT_TRUE(fines.empty());
    // Retries do not pile up lines while it stays deaf.
    HastaQue([] { return false; }, 600);
    // This shorter text matches both the lost and the restored lines, so 1 also shows that
    // registering again on the copy does not count as restored.
    EXPECT_EQ(lineasDelLog(QStringLiteral("Escucha de cambios de precio")), 1);

    // The next retry listens where the heartbeats go: back, and one cycle for what it missed.
    c.DBB = empresa;
    const QString vuelta = QStringLiteral("Escucha de cambios de precio restablecida.");
    ASSERT_TRUE(HastaQue([&] { return lineasDelLog(vuelta) == 1 && !fines.empty(); }, 30000));
    // Several heartbeats later: nothing lost again, no other cycle.
    HastaQue([] { return false; }, 1500);
    EXPECT_EQ(lineasDelLog(perdida), 1);
    EXPECT_EQ(lineasDelLog(vuelta), 1);
    EXPECT_EQ(fines.size(), 1U);
    EXPECT_TRUE(o.escuchando());
    // Unlike a listener that cannot open, a silent channel is reported only in the log, with no
    // box.
    EXPECT_TRUE(mensajes_.mostrados.empty()) << textosMostrados().join(u'|').toStdString();
}
