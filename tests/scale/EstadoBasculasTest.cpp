// How each scale has been doing, from the real library's results against simulated scales: kept
// in the tool's store across cycles, and told in one line when it changes.

#include "app/Orquestador.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCsv.h"
#include "estado/InformeEstado.h"
#include "estado/RegistroEscucha.h"
#include "estado/TextosBasculas.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Procesos.h"
#include "support/Promtool.h"
#include "support/TiendaSimulada.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Sends to two simulated scales through orquestador_ and checks the state that the cycles leave in
// the tool's store. Some checks read the store in this process, through EstadosBasculas; others
// start the headless program in the same working folder and judge its exit code and text. The
// steps inside a test depend on order: failure counts, times and history lines build up from one
// cycle to the next, so an added or moved cycle changes the numbers expected further down.
class EstadoBasculasTest : public ::testing::Test, protected TiendaSimulada<Dibalscop> {
protected:
    // Index 0 is scale01 and index 1 is scale02 in basculas_ and o_.basculas. A fatal failure here
    // keeps the test body from running, so the bodies can index both without checking.
    void SetUp() override { ASSERT_TRUE(abre(2)); }

    // One cycle; the scales whose state it changed.
    std::vector<EstadoDeBascula> ciclo()
    {
        // The changed scales belong to the latest cycle, so they are read straight after it. They
        // come back as a copy that outlives later cycles, which is how cae can still be compared
        // after two more.
        orquestador_->enviaAhora();
        return orquestador_->ciclo().basculasCambiadas();
    }
    // Looks the scale up by address in a freshly built EstadosBasculas, so it sees what the last
    // cycle stored. An unknown address fails the test without stopping it and gives a default
    // state.
    EstadoDeBascula estado(int i)
    {
        for (const EstadoDeBascula& b : EstadosBasculas(orquestador_->almacen()).basculas()) {
            if (b.direccion == o_.basculas[i]) {
                return b;
            }
        }
        ADD_FAILURE() << "no state for " << o_.basculas[i].toStdString();
        return {};
    }
};

}  // namespace

TEST_F(EstadoBasculasTest, UnaBasculaDetenidaTresCiclosCuentaSusFallosYSeRecupera)
{
    // First seen: both are news.
    const std::vector<EstadoDeBascula> primero = ciclo();
    ASSERT_EQ(primero.size(), 2U);
    const EstadoDeBascula buena = estado(1);
    EXPECT_EQ(buena.estado, EstadoBascula::Ok);
    EXPECT_EQ(buena.entrada, QStringLiteral("scale02"));
    EXPECT_TRUE(buena.ultimoExito.isValid());
    EXPECT_EQ(buena.fallosSeguidos, 0);
    ASSERT_TRUE(buena.articulos.has_value());
    EXPECT_GT(*buena.articulos, 0);
    EXPECT_EQ(LineaDeEstado(buena),
              QStringLiteral("scale02 %1 al día, %2 artículos").arg(o_.basculas[1]).arg(*buena.articulos));

    // Stopped for three cycles: one line when it starts failing, none while it goes on.
    const int puerto = basculas_[1]->puerto();
    // Destroying the simulator frees its port. The number was taken beforehand because the address
    // identifies the scale: a simulator on another port would not match the stored state.
    basculas_[1].reset();
    const std::vector<EstadoDeBascula> cae = ciclo();
    // Fatal, because cae[0] is indexed below and would be out of range on an empty list.
    ASSERT_EQ(cae.size(), 1U);
    EXPECT_EQ(cae[0].direccion, o_.basculas[1]);
    // The call itself runs a cycle. These two lines are the second and third failures; with the
    // one held in cae they make the 3 expected below.
    EXPECT_TRUE(ciclo().empty());
    EXPECT_TRUE(ciclo().empty());
    const EstadoDeBascula caida = estado(1);
    EXPECT_EQ(caida.estado, EstadoBascula::Rechazada);
    EXPECT_EQ(caida.fallosSeguidos, 3);
    EXPECT_EQ(caida.ultimoExito, buena.ultimoExito);  // its last good send
    // The start of the failure stays at the first failed attempt while the last attempt moves on
    // with later cycles.
    EXPECT_EQ(caida.fallaDesde, cae[0].ultimoIntento);
    EXPECT_GT(caida.ultimoIntento, caida.fallaDesde);
    EXPECT_FALSE(caida.ultimoError.isEmpty());
    EXPECT_EQ(caida.articulos, buena.articulos);  // what it held then
    // The address is escaped so that its dots match only dots. The time is matched by shape, since
    // it depends on when the test runs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^scale02 %1 rechaza la conexión desde \\d\\d:\\d\\d, 3 intentos$")
                                       .arg(QRegularExpression::escape(o_.basculas[1])))
                    .match(LineaDeEstado(caida))
                    .hasMatch())
        << LineaDeEstado(caida).toStdString();
    EXPECT_EQ(estado(0).estado, EstadoBascula::Ok);  // the other one never stopped
    EXPECT_EQ(estado(0).fallosSeguidos, 0);

    // Back on its port: fine again, and said.
    basculas_[1] = std::make_unique<Simulador>(almacen(1), QStringList(), puerto);
    const std::vector<EstadoDeBascula> vuelve = ciclo();
    ASSERT_EQ(vuelve.size(), 1U);
    EXPECT_EQ(vuelve[0].estado, EstadoBascula::Ok);
    EXPECT_EQ(estado(1).fallosSeguidos, 0);
    // Recovery clears the start of the failure as well as the count, so a later failure would
    // start from its own first attempt.
    EXPECT_FALSE(estado(1).fallaDesde.isValid());
    EXPECT_GT(estado(1).ultimoExito, buena.ultimoExito);
}

TEST_F(EstadoBasculasTest, UnCicloQueNoLlegaALaBibliotecaNoCambiaNingunaBascula)
{
    // Drives the cycle directly, to see how it ends. The same settings serve both runs: with
    // soloCambios on and no price touched between them, the second has nothing to send.
    AjustesEnvio a = AjustesEnvioDe(orquestador_->pagina());
    a.empresa = empresa_;
    a.soloCambios = true;
    CicloEnvio& ciclo = orquestador_->ciclo();
    EXPECT_EQ(ciclo.corre(a), FinCiclo::Terminado);
    EXPECT_EQ(ciclo.basculasCambiadas().size(), 2U);  // first seen
    // Nothing changed: the library is not called, and no scale is news again.
    EXPECT_EQ(ciclo.corre(a), FinCiclo::SinCambios);
    // The list must be emptied even by a run that ends early, or the two scales of the first run
    // would be told again.
    EXPECT_TRUE(ciclo.basculasCambiadas().empty());
}

namespace {

// The code stays -1 until a run fills it in.
struct Salida {
    int codigo = -1;
    QString texto;
};

// The headless program in the working folder, as a monitoring check would run it.
Salida Ejecuta(const QString& carpeta, const QStringList& argumentos,
               const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    // The installation is chosen by the folder the program starts in; --estado alone carries no
    // path.
    p.setWorkingDirectory(carpeta);
    p.setProcessEnvironment(entorno);
    p.start(kBin + QStringLiteral("/zelvanto-servicio"), argumentos);
    // A run over 20 seconds fails the test, but the function still goes on to collect what there
    // is.
    EXPECT_TRUE(p.waitForFinished(20000));
    // Standard output comes first and errors after it, whatever order they were written in. An
    // empty text therefore means that both were silent.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// A file that cannot be opened gives an empty array, while an empty file gives a real hash, so the
// two are told apart. A file missing both before and after compares as unchanged.
QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

}  // namespace

TEST_F(EstadoBasculasTest, ElEstadoYElHistorialSeLeenDesdeOtroProcesoSinCambiarNada)
{
    const QStringList estado{QStringLiteral("--estado")};
    EXPECT_EQ(Ejecuta(o_.trabajo, estado).codigo, kEstadoCritico);  // no cycle yet

    ciclo();
    // Somebody listens: this process.
    RegistroEscucha(orquestador_->almacen())
        .registra({true, QString(), QDateTime::currentDateTime(), ::getpid(), QDateTime::currentDateTime()});
    const Salida bien = Ejecuta(o_.trabajo, estado);
    EXPECT_EQ(bien.codigo, kEstadoBien) << bien.texto.toStdString();
    EXPECT_TRUE(bien.texto.contains(QStringLiteral("scale02  ") + o_.basculas[1])) << bien.texto.toStdString();

    // One scale of two down is a warning. Further on the first is stopped too, and two of two is
    // critical.
    basculas_[1].reset();
    ciclo();
    const Salida una = Ejecuta(o_.trabajo, estado);
    EXPECT_EQ(una.codigo, kEstadoAviso) << una.texto.toStdString();
    EXPECT_TRUE(una.texto.contains(QStringLiteral("AVISO: 1 de 2 básculas fallan: scale02.")))
        << una.texto.toStdString();
    // The same for the monitoring, as metrics, with the same verdict.
    const Salida metricas =
        Ejecuta(o_.trabajo, {QStringLiteral("--estado"), QStringLiteral("--formato"), QStringLiteral("prometheus")});
    EXPECT_EQ(metricas.codigo, kEstadoAviso);
    EXPECT_EQ(PromtoolRechaza(metricas.texto), QString()) << metricas.texto.toStdString();
    EXPECT_TRUE(metricas.texto.contains(
        QStringLiteral("zelvanto_scale_up{installation=\"zelvanto\",scale=\"scale02\",address=\"%1\"} 0\n")
            .arg(o_.basculas[1])))
        << metricas.texto.toStdString();
    EXPECT_TRUE(metricas.texto.contains(QStringLiteral("zelvanto_status{installation=\"zelvanto\"} 1\n")));
    // An unknown format is a usage error, and so is a known one given with --enviar, as the next
    // check shows.
    EXPECT_EQ(
        Ejecuta(o_.trabajo, {QStringLiteral("--estado"), QStringLiteral("--formato"), QStringLiteral("json")}).codigo,
        kSalidaUso);
    EXPECT_EQ(
        Ejecuta(o_.trabajo, {QStringLiteral("--enviar"), QStringLiteral("--formato"), QStringLiteral("texto")}).codigo,
        kSalidaUso);

    // A machine of several installations: one line each, the worst as the exit code.
    const CarpetaPrueba maquina;
    const QString instancias = maquina.ruta(QStringLiteral("zelvanto"));
    ASSERT_TRUE(QDir().mkpath(instancias));
    ASSERT_TRUE(QDir().mkpath(maquina.ruta(QStringLiteral("vacia"))));
    // Opening for writing truncates, so calling it again with the same name replaces that
    // installation's settings. The fatal assertion leaves only the lambda, not the test.
    const auto conf = [&](const QString& nombre, const QString& texto) {
        QFile f(instancias + u'/' + nombre + QStringLiteral(".conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    };
    conf(QStringLiteral("centro"), QStringLiteral("# la sucursal centro\nZELVANTO_CARPETA=\"%1\"\n").arg(o_.trabajo));
    conf(QStringLiteral("rota"), QStringLiteral("DRAVONQUIL_ROOT=/nada\n"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Set on a copy that goes to the child process alone; this process keeps its own environment.
    entorno.insert(QStringLiteral("ZELVANTO_INSTANCIAS"), instancias);
    entorno.insert(QStringLiteral("ZELVANTO_AJUSTES"), maquina.ruta(QStringLiteral("no-hay")));
    const QStringList todas{QStringLiteral("--estado"), QStringLiteral("--todas")};
    const Salida dos = Ejecuta(maquina.ruta(), todas, entorno);
    EXPECT_EQ(dos.codigo, kEstadoIlegible) << dos.texto.toStdString();  // unreadable is worse than a warning
    EXPECT_TRUE(dos.texto.contains(QStringLiteral("centro: AVISO: 1 de 2 básculas fallan: scale02.\n")))
        << dos.texto.toStdString();
    EXPECT_TRUE(dos.texto.contains(QStringLiteral("rota: No se pudo leer el estado:"))) << dos.texto.toStdString();
    // Now the folder can be read but holds no cycle, so the verdict moves from unreadable to
    // critical, still above the warning of centro.
    conf(QStringLiteral("rota"), QStringLiteral("ZELVANTO_CARPETA=%1\n").arg(maquina.ruta(QStringLiteral("vacia"))));
    const Salida tres = Ejecuta(maquina.ruta(), todas, entorno);
    EXPECT_EQ(tres.codigo, kEstadoCritico) << tres.texto.toStdString();  // no cycle there yet
    EXPECT_TRUE(tres.texto.contains(QStringLiteral("rota: CRÍTICO: no hay ningún ciclo registrado.\n")))
        << tres.texto.toStdString();
    const Salida todasMetricas = Ejecuta(
        maquina.ruta(), todas + QStringList{QStringLiteral("--formato"), QStringLiteral("prometheus")}, entorno);
    EXPECT_EQ(todasMetricas.codigo, kEstadoCritico);
    EXPECT_EQ(PromtoolRechaza(todasMetricas.texto), QString()) << todasMetricas.texto.toStdString();
    // The metric carries the verdict as a number per installation: 1 for the warning, 2 for the
    // critical one.
    EXPECT_TRUE(todasMetricas.texto.contains(QStringLiteral("zelvanto_status{installation=\"centro\"} 1\n")));
    EXPECT_TRUE(todasMetricas.texto.contains(QStringLiteral("zelvanto_status{installation=\"rota\"} 2\n")));
    // Into a file, whole, for the textfile collector; one that cannot be written is said, code 3.
    const QString prom = maquina.ruta(QStringLiteral("zelvanto.prom"));
    const QStringList aArchivo = todas + QStringList{QStringLiteral("--formato"), QStringLiteral("prometheus"),
                                                     QStringLiteral("--salida"), prom};
    const Salida escrita = Ejecuta(maquina.ruta(), aArchivo, entorno);
    EXPECT_EQ(escrita.codigo, kEstadoCritico);
    // With --salida nothing is printed, yet the exit code still carries the verdict.
    EXPECT_EQ(escrita.texto, QString());
    EXPECT_EQ(PromtoolRechaza(QString::fromUtf8(Contenido(prom))), QString());
    // The pattern asks for at least one more character after the name, so it skips the finished
    // file and catches a leftover temporary one beside it.
    EXPECT_TRUE(QDir(maquina.ruta()).entryList({QStringLiteral("zelvanto.prom?*")}, QDir::Files).isEmpty());
    // The first four arguments are --estado, --todas, --formato and prometheus; cutting there
    // drops the old --salida and its path before the new ones are added.
    const Salida sinEscribir = Ejecuta(maquina.ruta(),
                                       QStringList(aArchivo.mid(0, 4))
                                           << QStringLiteral("--salida") << QStringLiteral("/proc/no/zelvanto.prom"),
                                       entorno);
    EXPECT_EQ(sinEscribir.codigo, kEstadoIlegible);
    EXPECT_TRUE(sinEscribir.texto.startsWith(QStringLiteral("No se pudo escribir /proc/no/zelvanto.prom: ")))
        << sinEscribir.texto.toStdString();

    basculas_[0].reset();
    ciclo();
    const QString base = o_.trabajo + QStringLiteral("/ZelvantoEstado.db");
    // Taken after the last cycle and before the reads that follow. SQLite keeps recent commits in
    // the -wal file, so a write could leave the base file unchanged and show only there.
    const QByteArray antes = Huella(base);
    const QByteArray diarioAntes = Huella(base + QStringLiteral("-wal"));
    EXPECT_EQ(Ejecuta(o_.trabajo, estado).codigo, kEstadoCritico);

    // One line per cycle, with what started it and each scale's outcome.
    const Salida csv = Ejecuta(o_.trabajo, {QStringLiteral("--historial"), QStringLiteral("--desde"),
                                            QDate::currentDate().toString(Qt::ISODate)});
    EXPECT_EQ(csv.codigo, 0);
    const QStringList lineas = csv.texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and three cycles: both scales well, scale02 stopped, then both stopped. They come
    // oldest first.
    ASSERT_EQ(lineas.size(), 4) << csv.texto.toStdString();
    // Trimmed because the split has already removed the line ending from the line read.
    EXPECT_EQ(lineas[0], CabeceraHistorialCsv().trimmed());
    EXPECT_TRUE(lineas[1].contains(QStringLiteral(",orden,completo,11,6,5,terminado,")));
    EXPECT_TRUE(lineas[2].contains(QStringLiteral(",error_bascula,")));
    EXPECT_TRUE(lineas[3].endsWith(QStringLiteral("scale02 %1 RECHAZADA").arg(o_.basculas[1])))
        << lineas[3].toStdString();
    // The date is taken in ISO form, as in the call above; day/month/year is refused with code 2.
    EXPECT_EQ(
        Ejecuta(o_.trabajo, {QStringLiteral("--historial"), QStringLiteral("--desde"), QStringLiteral("16/12/2026")})
            .codigo,
        2);
    // Read, not touched.
    EXPECT_EQ(Huella(base), antes);
    EXPECT_EQ(Huella(base + QStringLiteral("-wal")), diarioAntes);
}
