// zelvanto-servicio --servicio (what systemd runs) against a Firebird server: price changes committed by another
// connection reach the scales, a cycle per arming, a wrong password retried, a server stopped or killed and brought
// back, and SIGTERM in the middle of a cycle.

#include "fixtures/Demo.h"
#include "platform/ArchivoIni.h"
#include "platform/Proteccion.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Procesos.h"
#include "support/ServidorPropio.h"
#include "support/ServidorPrueba.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

const QString kTerminado = QStringLiteral("Terminado.");
const QString kIniciando = QStringLiteral("Iniciando.");
const QString kEscuchando = QStringLiteral("Escuchando cambios de precio en ");
const QString kSinEscuchar = QStringLiteral("Sin escuchar cambios de precio: ");
// The scale key of article 101 in the fixture company.
const QString kClave = QStringLiteral("00007");

// One `zelvanto-servicio --servicio` process, its output gathered as it comes.
class ServicioEnMarcha {
public:
    ServicioEnMarcha(const QString& trabajo, const QProcessEnvironment& env)
    {
        proceso_.setProcessEnvironment(env);
        proceso_.setWorkingDirectory(trabajo);
        proceso_.start(kBin + QStringLiteral("/zelvanto-servicio"), {QStringLiteral("--servicio")});
        EXPECT_TRUE(proceso_.waitForStarted(10000));
    }
    ~ServicioEnMarcha()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(10000);
        }
    }
    ServicioEnMarcha(const ServicioEnMarcha&) = delete;
    ServicioEnMarcha& operator=(const ServicioEnMarcha&) = delete;

    // Waits, at most `ms`, until `condicion` holds over what it printed.
    bool espera(const std::function<bool()>& condicion, int ms)
    {
        const QDeadlineTimer plazo(ms);
        for (;;) {
            lee();
            if (condicion()) {
                return true;
            }
            if (plazo.hasExpired() || proceso_.state() == QProcess::NotRunning) {
                lee();
                return condicion();
            }
            proceso_.waitForReadyRead(50);
        }
    }
    // Lines of stdout equal to `linea`, or starting with it when `prefijo`.
    int lineas(const QString& linea, bool prefijo = false) const { return cuenta(salida_, linea, prefijo); }
    int mensajes(const QString& inicio) const { return cuenta(errores_, inicio, true); }
    // Started and finished cycles are the same number: none is running.
    bool enCalma() const { return lineas(kIniciando) == lineas(kTerminado); }

    bool corriendo() const { return proceso_.state() == QProcess::Running; }
    void terminaConSenal() { proceso_.terminate(); }
    // The exit code, or -1 when it did not end by itself in time or crashed.
    int espera()
    {
        const bool fin = proceso_.waitForFinished(120000);
        lee();
        return fin && proceso_.exitStatus() == QProcess::NormalExit ? proceso_.exitCode() : -1;
    }
    QString todo() const
    {
        return QStringLiteral("--- stdout\n") + salida_ + QStringLiteral("--- stderr\n") + errores_;
    }
    const QString& salida() const { return salida_; }

private:
    static int cuenta(const QString& texto, const QString& linea, bool prefijo)
    {
        int n = 0;
        for (const QString& l : texto.split(u'\n')) {
            n += (prefijo ? l.startsWith(linea) : l == linea) ? 1 : 0;
        }
        return n;
    }
    void lee()
    {
        salida_ += QString::fromUtf8(proceso_.readAllStandardOutput());
        errores_ += QString::fromUtf8(proceso_.readAllStandardError());
    }

    QProcess proceso_;
    QString salida_;
    QString errores_;
};

class ServicioTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(carpeta_.ruta(QStringLiteral("basculas"))); }

    // The fixture company served by `servidor`, logged in as SYSDBA with `password`.
    void prepara(const ServidorPrueba& servidor, const QString& password)
    {
        OpcionesDemo o = OpcionesEn(carpeta_.ruta(), kBin);
        o.basculas = {a_.direccion(), b_.direccion()};
        // Mail to a port nothing listens on: the cycle reports it and goes on.
        o.zelvanto = {{QStringLiteral("CorreoRem"), QStringLiteral("b@tienda.mx")},
                      {QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                      {QStringLiteral("Puerto"), QString::number(puertoLibre())}};
        o.servidor = servidor.host;
        o.usuarioBase = QStringLiteral("SYSDBA");
        o.passwordBase = password;
        empresa_ = PreparaDemo(o);
        remota_ = servidor.ruta(empresa_);
        password_ = servidor.password;
    }

    std::unique_ptr<ServicioEnMarcha> arranca(const QProcessEnvironment& mas = {}) const
    {
        return std::make_unique<ServicioEnMarcha>(carpeta_.ruta(QStringLiteral("trabajo")), entorno(mas));
    }
    QProcessEnvironment entorno(const QProcessEnvironment& mas = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DRAVONQUIL_ROOT"), carpeta_.ruta(QStringLiteral("raiz")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), carpeta_.ruta(QStringLiteral("comun")));
        env.insert(QStringLiteral("ZELVANTO_CLAVE"), carpeta_.ruta(QStringLiteral("Zelvanto.key")));
        env.insert(QStringLiteral("ZELVANTO_DESPLIEGUE"), carpeta_.ruta(QStringLiteral("despliegue.ini")));
        // A held scale keeps a cycle running for as long as a test needs.
        env.insert(QStringLiteral("DIBALSCOP_RESPUESTA_MS"), QStringLiteral("60000"));
        // A heartbeat every 2 s; a loaded machine (sanitizers) still has 10 s to bring it back.
        env.insert(QStringLiteral("ZELVANTO_LATIDO_S"), QStringLiteral("2"));
        env.insert(QStringLiteral("ZELVANTO_LATIDO_ESPERA_S"), QStringLiteral("10"));
        env.insert(mas);
        return env;
    }

    // The company served by the shared test server, the service up, listening, and done with the
    // cycle it runs at start.
    void enMarchaEnElCompartido()
    {
        servidor_ = ServidorPrueba::delEntorno();
        ASSERT_FALSE(servidor_.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
        prepara(servidor_, servidor_.password);
        s_ = arranca();
        ASSERT_TRUE(listo(*s_)) << s_->todo().toStdString();
    }
    // A change whose cycle reaches the scales and stays there until retener_ goes.
    void cicloRetenido(const QString& precio)
    {
        QFile f(retener_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cambiaPrecio(precio);
        ASSERT_TRUE(a_.espera("retenida", 1, 60000)) << s_->todo().toStdString();
    }
    // SIGTERM, and it ends by itself with 0.
    void terminaBien()
    {
        s_->terminaConSenal();
        EXPECT_EQ(s_->espera(), 0) << s_->todo().toStdString();
    }

    // Up, listening, and done with the cycle it runs at start.
    static bool listo(ServicioEnMarcha& s)
    {
        return s.espera([&] { return s.lineas(kEscuchando, true) >= 1 && s.lineas(kTerminado) >= 1; }, 90000);
    }

    void cambiaPrecio(const QString& precio) const { cambiaPrecios({precio}); }
    // One UPDATE per price, all in one transaction, through the server.
    void cambiaPrecios(const QStringList& precios) const { EjecutaScript(remota_, actualiza(precios), password_); }
    // Through the file itself, while no server has it open.
    void cambiaPrecioSinServidor(const QString& precio) const { EjecutaScript(empresa_, actualiza({precio})); }
    static QString actualiza(const QStringList& precios)
    {
        QString script;
        for (const QString& p : precios) {
            script += QStringLiteral(
                          "UPDATE PRECIOS_ARTICULOS SET PRECIO = %1 WHERE ARTICULO_ID = 101 AND "
                          "PRECIO_EMPRESA_ID = 42;\n")
                          .arg(p);
        }
        return script;
    }

    // The price a scale holds for article 101.
    QString precioEn(const QString& almacen) const
    {
        QFile f(almacen);
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringDecoder cp1252("Windows-1252");
        const QString texto = cp1252(f.readAll());
        for (const QString& l : texto.split(QStringLiteral("\r\n"))) {
            if (l.section(u'|', 1, 1) == kClave) {
                return l.section(u'|', 3, 3);
            }
        }
        return {};
    }
    // Waits, bounded, until both scales hold `precio` for article 101.
    bool ambasTienen(const QString& precio, int ms = 90000) const
    {
        const QDeadlineTimer plazo(ms);
        while (precioEn(almacenA_) != precio || precioEn(almacenB_) != precio) {
            if (plazo.hasExpired()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    QStringList lineasDelLog(const QString& contiene) const
    {
        QFile f(carpeta_.ruta(QStringLiteral("raiz/logs/ZelvantoLog.txt")));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringDecoder cp1252("Windows-1252");
        QStringList lineas;
        for (const QString& l : QString(cp1252(f.readAll())).split(QStringLiteral("\r\n"))) {
            if (l.contains(contiene)) {
                lineas.append(l);
            }
        }
        return lineas;
    }

    CarpetaPrueba carpeta_;
    const QString retener_ = carpeta_.ruta(QStringLiteral("retener"));
    const QString almacenA_ = carpeta_.ruta(QStringLiteral("basculas/a.txt"));
    const QString almacenB_ = carpeta_.ruta(QStringLiteral("basculas/b.txt"));
    Simulador a_{almacenA_, {QStringLiteral("--hold"), retener_}};
    Simulador b_{almacenB_, {QStringLiteral("--hold"), retener_}};
    QString empresa_;
    QString remota_;
    QString password_;
    ServidorPrueba servidor_;
    std::unique_ptr<ServicioEnMarcha> s_;
};

}  // namespace

TEST_F(ServicioTest, CadaCambioLlegaAAmbasBasculasConUnCicloPorConfirmacion)
{
    ASSERT_NO_FATAL_FAILURE(enMarchaEnElCompartido());
    ServicioEnMarcha* s = s_.get();

    cambiaPrecio(QStringLiteral("123.45"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("123.45"))) << s->todo().toStdString();
    ASSERT_TRUE(s->espera([&] { return s->lineas(kTerminado) >= 2; }, 30000));

    // Two updates committed together: one alert, one cycle.
    cambiaPrecios({QStringLiteral("124"), QStringLiteral("125.5")});
    ASSERT_TRUE(ambasTienen(QStringLiteral("125.5"))) << s->todo().toStdString();
    ASSERT_TRUE(s->espera([&] { return s->lineas(kTerminado) >= 3; }, 30000));

    // A last change proves that nothing more was pending: its cycle is the fourth.
    cambiaPrecio(QStringLiteral("126"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("126"))) << s->todo().toStdString();
    ASSERT_TRUE(s->espera([&] { return s->lineas(kTerminado) >= 4 && s->enCalma(); }, 30000));
    EXPECT_EQ(s->lineas(kIniciando), 4) << s->todo().toStdString();
    EXPECT_EQ(s->mensajes(QStringLiteral("[")), 0) << s->todo().toStdString();

    terminaBien();
}

TEST_F(ServicioTest, OtroProgramaDeLaMismaCarpetaNoEnviaYSusEnviosSeLePidenAlQueEnvia)
{
    ASSERT_NO_FATAL_FAILURE(enMarchaEnElCompartido());
    ASSERT_TRUE(ambasTienen(QStringLiteral("89.9"))) << s_->todo().toStdString();
    // A second service on the same folder, set to send list 43: it says who sends, and runs no
    // cycle of its own, at its start or ever.
    QProcessEnvironment lista43;
    lista43.insert(QStringLiteral("ZELVANTO_LISTA_PRECIO"), QStringLiteral("43"));
    const std::unique_ptr<ServicioEnMarcha> segundo = arranca(lista43);
    ASSERT_TRUE(segundo->espera(
        [&] {
            return segundo->lineas(QStringLiteral("No se escuchan los cambios de precio aquí: otro programa"), true) ==
                   1;
        },
        30000))
        << segundo->todo().toStdString();
    cambiaPrecio(QStringLiteral("90.5"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("90.5"))) << s_->todo().toStdString();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(segundo->lineas(kIniciando), 0) << segundo->todo().toStdString();
    EXPECT_EQ(precioEn(almacenA_), QStringLiteral("90.5"));

    // --enviar from a program set to list 43: the sender is asked, sends everything of its own
    // list, and --enviar ends with that cycle's end.
    QProcess enviar;
    enviar.setProcessEnvironment(entorno(lista43));
    enviar.setWorkingDirectory(carpeta_.ruta(QStringLiteral("trabajo")));
    const int ciclos = s_->lineas(kTerminado);
    enviar.start(kBin + QStringLiteral("/zelvanto-servicio"), {QStringLiteral("--enviar")});
    ASSERT_TRUE(enviar.waitForFinished(90000));
    const QString dicho = QString::fromUtf8(enviar.readAllStandardOutput() + enviar.readAllStandardError());
    EXPECT_EQ(enviar.exitCode(), 0) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("se le pidió el envío"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("El programa que envía terminó el envío pedido: terminado.")))
        << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(kIniciando)) << dicho.toStdString();
    EXPECT_TRUE(s_->espera([&] { return s_->lineas(kTerminado) > ciclos; }, 10000)) << s_->todo().toStdString();
    EXPECT_EQ(precioEn(almacenA_), QStringLiteral("90.5"));
    EXPECT_EQ(precioEn(almacenB_), QStringLiteral("90.5"));
    EXPECT_EQ(segundo->lineas(kIniciando), 0) << segundo->todo().toStdString();

    segundo->terminaConSenal();
    EXPECT_EQ(segundo->espera(), 0) << segundo->todo().toStdString();
    terminaBien();
}

TEST_F(ServicioTest, DiezCambiosDuranteUnCicloDanUnCicloMas)
{
    ASSERT_NO_FATAL_FAILURE(enMarchaEnElCompartido());
    ServicioEnMarcha* s = s_.get();

    ASSERT_NO_FATAL_FAILURE(cicloRetenido(QStringLiteral("150")));
    for (int i = 1; i <= 10; ++i) {
        cambiaPrecio(QString::number(150 + i));
    }
    QFile::remove(retener_);
    ASSERT_TRUE(ambasTienen(QStringLiteral("160"))) << s->todo().toStdString();
    ASSERT_TRUE(s->espera([&] { return s->lineas(kTerminado) >= 3 && s->enCalma(); }, 30000));

    cambiaPrecio(QStringLiteral("170"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("170"))) << s->todo().toStdString();
    ASSERT_TRUE(s->espera([&] { return s->lineas(kTerminado) >= 4 && s->enCalma(); }, 30000));
    // The start, the held cycle, one for the ten, one for the last.
    EXPECT_EQ(s->lineas(kIniciando), 4) << s->todo().toStdString();
    terminaBien();
}

TEST_F(ServicioTest, PasswordEquivocadoSeDiceEnCadaIntentoYSuArregloSeToma)
{
    const ServidorPrueba servidor = ServidorPrueba::delEntorno();
    ASSERT_FALSE(servidor.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
    prepara(servidor, QStringLiteral("no-es-esta"));
    s_ = arranca();
    ServicioEnMarcha* s = s_.get();
    const QString reintento =
        QStringLiteral("La empresa no se pudo abrir (no se pudieron leer las empresas de la conexión ");
    ASSERT_TRUE(s->espera([&] { return s->lineas(reintento, true) >= 2; }, 60000)) << s->todo().toStdString();
    EXPECT_TRUE(s->corriendo());

    // The file is fixed while it runs: the next attempt reads it afresh.
    ArchivoIni ini(carpeta_.ruta(QStringLiteral("trabajo/Zelvanto.ini")), CodigoDePrueba());
    ini.escribe(QStringLiteral("servidor"), QStringLiteral("passdb"),
                ClaveInstalacion(carpeta_.ruta(QStringLiteral("Zelvanto.key"))).protege(servidor.password));
    ASSERT_TRUE(listo(*s)) << s->todo().toStdString();
    cambiaPrecio(QStringLiteral("99.5"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("99.5"))) << s->todo().toStdString();

    // Every failed attempt said why, once, and nothing else.
    const int intentos = s->lineas(reintento, true);
    EXPECT_EQ(s->mensajes(QStringLiteral("[")), intentos) << s->todo().toStdString();
    EXPECT_EQ(s->mensajes(QStringLiteral("[Error de datos] El nombre de usuario o la contraseña no son válidos")),
              intentos)
        << s->todo().toStdString();
    terminaBien();
}

// A settings file emptied by a failed save: each retry says what is missing, the log file once.
TEST_F(ServicioTest, ZelvantoIniVacioDiceQueFaltaYSuArregloSeToma)
{
    const ServidorPrueba servidor = ServidorPrueba::delEntorno();
    ASSERT_FALSE(servidor.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
    prepara(servidor, servidor.password);
    QFile ini(carpeta_.ruta(QStringLiteral("trabajo/Zelvanto.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bueno = ini.readAll();
    ini.close();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.close();

    s_ = arranca();
    ServicioEnMarcha* s = s_.get();
    const QString motivo = QStringLiteral("Zelvanto.ini no nombra una conexión de Microsip");
    const QString reintento =
        QStringLiteral("La empresa no se pudo abrir (") + motivo + QStringLiteral("); nuevo intento en ");
    ASSERT_TRUE(s->espera([&] { return s->lineas(reintento, true) >= 3; }, 60000)) << s->todo().toStdString();

    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(bueno);
    ini.close();
    ASSERT_TRUE(listo(*s)) << s->todo().toStdString();
    QFile log(carpeta_.ruta(QStringLiteral("raiz/logs/ZelvantoLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromLatin1(log.readAll()).count(QStringLiteral("La empresa no se pudo abrir: Zelvanto.ini no nombra")),
        1);
    terminaBien();
}

TEST_F(ServicioTest, ServidorParadoOMatadoLaEscuchaVuelveSinReiniciar)
{
    ServidorPropio propio(carpeta_.ruta(QStringLiteral("fbserver")));
    ASSERT_TRUE(propio.arrancado());
    const ServidorPrueba servidor = propio.servidor();
    prepara(servidor, servidor.password);
    s_ = arranca();
    ServicioEnMarcha* s = s_.get();
    ASSERT_TRUE(listo(*s)) << s->todo().toStdString();

    struct Caso {
        const char* nombre;
        bool (ServidorPropio::*corta)();
        QString precio;
    };
    const Caso casos[] = {{"parado", &ServidorPropio::para, QStringLiteral("201.5")},
                          {"matado", &ServidorPropio::mata, QStringLiteral("202.5")}};
    for (const Caso& caso : casos) {
        const int perdidas = s->lineas(kSinEscuchar, true);
        const int escuchas = s->lineas(kEscuchando, true);
        ASSERT_TRUE((propio.*caso.corta)()) << caso.nombre;
        ASSERT_TRUE(s->espera([&] { return s->lineas(kSinEscuchar, true) > perdidas; }, 60000))
            << caso.nombre << s->todo().toStdString();
        // Changed while the server is down, from this machine: nobody hears it.
        cambiaPrecioSinServidor(caso.precio);
        ASSERT_TRUE(propio.arranca()) << caso.nombre;
        ASSERT_TRUE(ambasTienen(caso.precio)) << caso.nombre << s->todo().toStdString();
        ASSERT_TRUE(s->espera([&] { return s->lineas(kEscuchando, true) > escuchas; }, 30000)) << caso.nombre;
        EXPECT_TRUE(s->corriendo()) << caso.nombre;
    }
    // One line when it went deaf and one when it heard again, each time.
    EXPECT_EQ(lineasDelLog(QStringLiteral("Escucha de cambios de precio perdida: ")).size(), 2)
        << lineasDelLog(QStringLiteral("Escucha")).join(u'\n').toStdString();
    EXPECT_EQ(lineasDelLog(QStringLiteral("Escucha de cambios de precio restablecida.")).size(), 2)
        << lineasDelLog(QStringLiteral("Escucha")).join(u'\n').toStdString();
    terminaBien();
}

TEST_F(ServicioTest, BaseCerradaYAbiertaDeNuevoLaEscuchaVuelve)
{
    ASSERT_NO_FATAL_FAILURE(enMarchaEnElCompartido());
    ServicioEnMarcha* s = s_.get();
    const auto gfix = [&](const QStringList& orden) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("gfix"), QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                    QStringLiteral("-password"), servidor_.password} +
                                            orden + QStringList{remota_});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    // The administrator takes the database offline for a moment: every attachment is thrown out.
    ASSERT_TRUE(gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")}));
    ASSERT_TRUE(s->espera([&] { return s->lineas(kSinEscuchar, true) >= 1; }, 60000)) << s->todo().toStdString();
    ASSERT_TRUE(gfix({QStringLiteral("-online")}));
    ASSERT_TRUE(s->espera([&] { return s->lineas(kEscuchando, true) >= 2; }, 60000)) << s->todo().toStdString();
    cambiaPrecio(QStringLiteral("77.7"));
    ASSERT_TRUE(ambasTienen(QStringLiteral("77.7"))) << s->todo().toStdString();
    terminaBien();
}

TEST_F(ServicioTest, SigtermDuranteUnCicloLoDejaTerminar)
{
    ASSERT_NO_FATAL_FAILURE(enMarchaEnElCompartido());
    ServicioEnMarcha* s = s_.get();

    ASSERT_NO_FATAL_FAILURE(cicloRetenido(QStringLiteral("88.8")));
    s->terminaConSenal();
    QFile::remove(retener_);
    EXPECT_EQ(s->espera(), 0) << s->todo().toStdString();
    EXPECT_TRUE(ambasTienen(QStringLiteral("88.8"), 1000));
    // It ended after the cycle it was in, and started no other.
    const QStringList lineas = s->salida().split(u'\n');
    EXPECT_EQ(lineas.lastIndexOf(QStringLiteral("Terminando el servicio.")), lineas.lastIndexOf(kTerminado) + 1)
        << s->todo().toStdString();
    EXPECT_LT(lineas.lastIndexOf(kIniciando), lineas.lastIndexOf(kTerminado));
    for (const char* carpeta : {"raiz", "trabajo"}) {
        QDirIterator it(carpeta_.ruta(QString::fromLatin1(carpeta)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString archivo = it.next();
            EXPECT_FALSE(archivo.contains(QStringLiteral(".tmp"))) << archivo.toStdString();
        }
    }
}
