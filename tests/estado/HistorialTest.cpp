// The history and the status check kept in the tool's store: what a cycle leaves, how long it
// stays, what a reader in another process sees, and the verdict a monitoring check gets.

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/HistorialCsv.h"
#include "estado/InformeEstado.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "estado/ResumenHistorial.h"
#include "estado/SalidasEnvio.h"
#include "platform/Sqlite.h"
#include "support/CarpetaPrueba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Every moment in these tests is an offset from this one, and code that needs the present gets it
// as an argument, so results do not depend on the day the tests run.
const QDateTime kAhora(QDate(2026, 12, 16), QTime(10, 42, 5));

// The ip is fixed, so the port is what tells scales apart. Only an Ok result carries a count and a
// time; any other state carries a detail text and leaves both unset.
ResultadoBascula Bascula(const QString& entrada, int puerto, EstadoBascula estado)
{
    ResultadoBascula r;
    r.entrada = entrada;
    r.ip = QStringLiteral("127.0.0.1");
    r.puerto = puerto;
    r.estado = estado;
    if (estado == EstadoBascula::Ok) {
        r.articulos = 5012;
        r.ms = 840;
    } else {
        r.detalle = QStringLiteral("connection refused");
    }
    return r;
}

// A cycle with one scale that took the send and one that refused it, which is why it ends in
// ErrorBascula. Tests that need a good cycle must change fin and also drop the second scale.
CicloRegistrado Ciclo(const QDateTime& inicio, OrigenCiclo origen)
{
    CicloRegistrado c;
    c.inicio = inicio;
    c.duracionMs = 1234;
    c.origen = origen;
    c.completo = false;
    c.leidos = 5013;
    c.enviados = 3;
    c.rechazados = 1;
    c.fin = FinCiclo::ErrorBascula;
    c.correo = FinCorreo::Enviado;
    c.basculas = {Bascula(QStringLiteral("scale01"), 3000, EstadoBascula::Ok),
                  Bascula(QStringLiteral("scale02"), 3001, EstadoBascula::Rechazada)};
    return c;
}

// Only the scales' states, as a send the record does not hold leaves them.
void RegistraEstados(AlmacenLocal& almacen, const std::vector<ResultadoBascula>& resultados,
                     const QStringList& listadas, const QDateTime& momento)
{
    std::vector<SalidaBascula> salidas;
    salidas.reserve(resultados.size());
    for (const ResultadoBascula& r : resultados) {
        salidas.push_back({r.direccion(), EnvioBascula::Completo, r});
    }
    (void)SalidasEnvio(almacen).registra(salidas, std::nullopt, 0, listadas, momento);
}

// A file that cannot be opened gives an empty array, while an existing empty file gives a real
// hash. Comparing two results therefore also notices a file that appeared or vanished in between.
QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

TEST(HistorialTest, CadaCicloQuedaNoventaDiasConSusBasculas)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("estado.db")));
    HistorialCiclos estado(almacen);
    // One day beyond the ninety and one day within them, to pin the limit from both sides.
    const CicloRegistrado viejo = Ciclo(kAhora.addDays(-91), OrigenCiclo::Diario);
    const CicloRegistrado limite = Ciclo(kAhora.addDays(-89), OrigenCiclo::Inicio);
    CicloRegistrado nuevo = Ciclo(kAhora, OrigenCiclo::CambioPrecio);
    // A third scale makes this cycle's list longer than the others', so reading it back also shows
    // that each cycle gets its own scales.
    nuevo.basculas.push_back(Bascula(QStringLiteral("scale03"), 3002, EstadoBascula::SinRespuesta));
    estado.registra(viejo);
    // Alone in the store, the old cycle stays: there is no cycle kMuestra places back to count the
    // days from.
    EXPECT_EQ(estado.ciclos(QDateTime::fromSecsSinceEpoch(0)).size(), 1U);
    estado.registra(limite);
    // The days count back from the cycle kMuestra cycles ago.
    for (qint64 i = 0; i < HistorialCiclos::kMuestra; ++i) {
        // Once these are in, the cycle kMuestra places back is about two hours old, so the cut
        // falls near day -90: day -91 goes and day -89 stays. They are one second apart from -7200
        // s, so kMuestra must stay below 7200 or some would reach kAhora and upset the last check.
        estado.registra(Ciclo(kAhora.addSecs(-7200 + i), OrigenCiclo::CambioPrecio));
    }
    estado.registra(nuevo);

    // Read back whole, the oldest gone, from another connection as another process would.
    AlmacenLocal otro(carpeta.ruta(QStringLiteral("estado.db")), AccesoSqlite::Lectura);
    HistorialCiclos lector(otro);
    const std::vector<CicloRegistrado> todos = lector.ciclos(QDateTime::fromSecsSinceEpoch(0));
    // The samples plus limite and nuevo; viejo is the one missing. The list runs from oldest to
    // newest.
    ASSERT_EQ(todos.size(), static_cast<size_t>(HistorialCiclos::kMuestra + 2));
    EXPECT_EQ(todos.front(), limite);
    EXPECT_EQ(todos.back(), nuevo);
    EXPECT_EQ(lector.ultimo(), nuevo);
    // From a moment on.
    EXPECT_EQ(lector.ciclos(kAhora.addSecs(-1)), std::vector<CicloRegistrado>{nuevo});
}

namespace {

const QString kEmpresa = QStringLiteral("empresa.fdb");
const QString kLista = QStringLiteral("42");
const QString kUna = QStringLiteral("10.0.0.1:3000"), kOtra = QStringLiteral("10.0.0.2:3000"),
              kTercera = QStringLiteral("10.0.0.3:3000");

// One cycle's lines through the record, the session kept for what it says of each scale.
std::unique_ptr<SesionRegistro> CicloDe(AlmacenLocal& almacen, const std::vector<std::pair<QString, QString>>& lineas,
                                        const QString& lista = kLista)
{
    auto sesion = std::make_unique<SesionRegistro>(almacen, IdentidadRegistro{kEmpresa, lista, {}});
    for (const auto& [clave, contenido] : lineas) {
        sesion->agrega(clave, contenido);
    }
    sesion->termina();
    return sesion;
}

QStringList Cambios(SesionRegistro& sesion)
{
    QStringList cambios;
    sesion.cambios([&cambios](const QString& c) { cambios.append(c); });
    return cambios;
}

QStringList Pendientes(SesionRegistro& sesion, const QString& direccion)
{
    QStringList r;
    sesion.pendientes(sesion.generacionDe(direccion).value_or(-1), [&r](const QString& c) { r.append(c); });
    return r;
}

// A scale that answered a send well, holding `articulos` items.
SalidaBascula Bien(const QString& direccion, EnvioBascula envio, qint64 articulos)
{
    ResultadoBascula r;
    r.ip = direccion.section(u':', 0, 0);
    r.puerto = direccion.section(u':', 1).toInt();
    r.estado = EstadoBascula::Ok;
    r.articulos = articulos;
    return {direccion, envio, r};
}

SalidaBascula Mal(const QString& direccion, EnvioBascula envio)
{
    SalidaBascula s = Bien(direccion, envio, 0);
    s.resultado->estado = EstadoBascula::SinConexion;
    s.resultado->articulos.reset();
    return s;
}

SalidasRegistradas Registra(AlmacenLocal& almacen, const SesionRegistro& sesion,
                            const std::vector<SalidaBascula>& salidas, const QDateTime& momento = kAhora)
{
    return SalidasEnvio(almacen).registra(salidas, sesion.generacion(), sesion.lineas(), {kUna, kOtra, kTercera},
                                          momento);
}

}  // namespace

TEST(HistorialTest, ElDiarioDelRegistroNoCreceSinFin)
{
    // A service that sends for days: every cycle rewrites a shop's lines and adds to the history.
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    AlmacenLocal almacen(ruta);
    qint64 mayor = 0;
    for (int ciclo = 0; ciclo < 40; ++ciclo) {
        SesionRegistro sesion(almacen, IdentidadRegistro{kEmpresa, kLista, {}});
        for (int i = 0; i < 2000; ++i) {
            const QString clave = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
            const QString linea =
                clave + QStringLiteral("|0|%1.50|ARTICULO %2|ARTICULO|0|1|0|0|0|16/12/2026|200").arg(ciclo).arg(i);
            sesion.agrega(clave, linea);
        }
        sesion.termina();
        (void)Registra(almacen, sesion, {Bien(kUna, EnvioBascula::Completo, 2000)});
        HistorialCiclos(almacen).registra(Ciclo(kAhora.addSecs(ciclo), OrigenCiclo::CambioPrecio));
        mayor = std::max(mayor, QFileInfo(ruta + QStringLiteral("-wal")).size());
    }
    // Without a limit it settles at SQLite's 1,000-page checkpoint, four megabytes, and stays there.
    const qint64 datos = QFileInfo(ruta).size();
    EXPECT_GT(datos, 0);
    EXPECT_LE(mayor, std::max<qint64>(2 * datos, qint64{1024} * 1024)) << "datos " << datos;
    EXPECT_EQ(RegistroEnvios(almacen).lineasConfirmadas().size(), 2000);
}

TEST(HistorialTest, ElRegistroEsLoUltimoQueSeLeyoYOtroProgramaQueLoTieneSeEspera)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    AlmacenLocal almacen(ruta, AccesoSqlite::Escritura, std::chrono::milliseconds(3000));
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C"), d = QStringLiteral("D");
    (void)CicloDe(almacen, {{a, QStringLiteral("a1")}, {b, QStringLiteral("b1")}, {c, QStringLiteral("c1")}});
    EXPECT_TRUE(almacen.registroAlDia());

    // A key met twice keeps its last line: back to what the record holds, it is no change.
    const auto sesion = CicloDe(
        almacen,
        {{a, QStringLiteral("a2")}, {b, QStringLiteral("b2")}, {a, QStringLiteral("a1")}, {d, QStringLiteral("d1")}});
    EXPECT_EQ(Cambios(*sesion), (QStringList{QStringLiteral("b2"), QStringLiteral("d1")}));
    EXPECT_EQ(sesion->lineas(), 3);
    EXPECT_EQ(sesion->salidas(), 1);
    // The record is the cycle's lines, whatever became of the send: C left it.
    const QHash<QString, QString> esperado{
        {a, QStringLiteral("a1")}, {b, QStringLiteral("b2")}, {d, QStringLiteral("d1")}};
    EXPECT_EQ(RegistroEnvios(almacen).lineasConfirmadas(), esperado);

    // Another program (a backup, a browser) holds the store's write lock for a second: the next
    // cycle waits for it and records.
    std::atomic<bool> tomado = false;
    const auto tiene = [&](int ms) {
        return std::thread([&tomado, &ruta, ms] {
            BaseSqlite otra(ruta, AccesoSqlite::Escritura);
            otra.ejecuta("BEGIN IMMEDIATE");
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            otra.ejecuta("ROLLBACK");
        });
    };
    std::thread otro = tiene(1000);
    while (!tomado) {
        std::this_thread::yield();
    }
    EXPECT_EQ(
        Cambios(*CicloDe(almacen, {{a, QStringLiteral("a3")}, {b, QStringLiteral("b2")}, {d, QStringLiteral("d1")}})),
        QStringList{QStringLiteral("a3")});
    otro.join();

    // Held past the wait: the session cannot begin, and the record stays as it was.
    tomado = false;
    otro = tiene(5000);
    while (!tomado) {
        std::this_thread::yield();
    }
    try {
        SesionRegistro fallida(almacen, IdentidadRegistro{kEmpresa, kLista, {}});
        ADD_FAILURE() << "the session began on a store another program holds";
    } catch (const ErrorSqlite& e) {
        EXPECT_TRUE(e.ocupado()) << e.what();
    }
    otro.join();
    EXPECT_EQ(RegistroEnvios(almacen).lineasConfirmadas().value(a), QStringLiteral("a3"));

    // A session dropped before termina() leaves the record as it was.
    {
        SesionRegistro dejada(almacen, IdentidadRegistro{kEmpresa, kLista, {}});
        dejada.agrega(a, QStringLiteral("a9"));
    }
    EXPECT_EQ(RegistroEnvios(almacen).lineasConfirmadas().value(a), QStringLiteral("a3"));
}

TEST(HistorialTest, CadaBasculaRecibeLoQueLeFaltaSegunLaGeneracionQueTiene)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("ZelvantoEstado.db")));
    const QString a = QStringLiteral("00001"), b = QStringLiteral("00002"), c = QStringLiteral("00003");
    using E = EnvioBascula;
    const auto envios = [](const SesionRegistro& s, bool completo, const ReglaCompleto& regla = {}) {
        return std::vector<E>{s.envioPara(kUna, completo, regla), s.envioPara(kOtra, completo, regla),
                              s.envioPara(kTercera, completo, regla)};
    };
    const ReglaCompleto aplicar{true, {}, {}};

    // Nothing known: every scale whole. Two answer; the third is off.
    auto s = CicloDe(almacen, {{a, QStringLiteral("a1")}, {b, QStringLiteral("b1")}, {c, QStringLiteral("c1")}});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
    EXPECT_TRUE(
        Registra(almacen, *s, {Bien(kUna, E::Completo, 3), Bien(kOtra, E::Completo, 3), Mal(kTercera, E::Completo)})
            .cortas.empty());

    // A price changes: the two that hold the record get that line, the third still everything; the
    // second does not answer this time.
    s = CicloDe(almacen, {{a, QStringLiteral("a2")}, {b, QStringLiteral("b1")}, {c, QStringLiteral("c1")}});
    EXPECT_EQ(Cambios(*s), QStringList{QStringLiteral("a2")});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Cambios, E::Cambios, E::Completo}));
    EXPECT_EQ(envios(*s, true), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
    (void)Registra(almacen, *s, {Bien(kUna, E::Cambios, 3), Mal(kOtra, E::Cambios), Bien(kTercera, E::Completo, 3)});

    // Another change: the second gets every line changed since the generation it holds, by key.
    s = CicloDe(almacen, {{a, QStringLiteral("a2")}, {b, QStringLiteral("b2")}, {c, QStringLiteral("c1")}});
    EXPECT_EQ(Cambios(*s), QStringList{QStringLiteral("b2")});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Cambios, E::Pendientes, E::Cambios}));
    EXPECT_EQ(Pendientes(*s, kOtra), (QStringList{QStringLiteral("a2"), QStringLiteral("b2")}));
    (void)Registra(almacen, *s,
                   {Bien(kUna, E::Cambios, 3), Bien(kOtra, E::Pendientes, 3), Bien(kTercera, E::Cambios, 3)});

    // C leaves: only a whole send that empties the table first takes it off, so with "Borrar y
    // reinsertar" every scale goes whole; without it only the change goes.
    s = CicloDe(almacen, {{a, QStringLiteral("a2")}, {b, QStringLiteral("b2")}});
    EXPECT_TRUE(Cambios(*s).isEmpty());
    EXPECT_EQ(s->salidas(), 1);
    EXPECT_EQ(envios(*s, false, aplicar), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Cambios, E::Cambios, E::Cambios}));

    // The first answers with fewer items than the record holds: replaced or wiped, it owes a whole send.
    EXPECT_EQ(
        Registra(almacen, *s, {Bien(kUna, E::Cambios, 1), Bien(kOtra, E::Cambios, 2), Bien(kTercera, E::Cambios, 5)})
            .cortas,
        std::vector<QString>{kUna});
    s = CicloDe(almacen, {{a, QStringLiteral("a3")}, {b, QStringLiteral("b2")}});
    EXPECT_EQ(envios(*s, false, aplicar), (std::vector<E>{E::Completo, E::Cambios, E::Cambios}));

    // A send the record does not hold (it failed): nobody knows what the scales hold, every scale goes
    // whole until it answers again.
    RegistroEnvios(almacen).olvidaEntregas();
    s = CicloDe(almacen, {{a, QStringLiteral("a4")}, {b, QStringLiteral("b2")}});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
    (void)Registra(almacen, *s, {Bien(kOtra, E::Completo, 2)});
    s = CicloDe(almacen, {{a, QStringLiteral("a5")}, {b, QStringLiteral("b2")}});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Completo, E::Cambios, E::Completo}));
    // When the store could not be told then, the next cycle forgets by itself.
    almacen.ponOlvidoPendiente(true);
    s = CicloDe(almacen, {{a, QStringLiteral("a5")}, {b, QStringLiteral("b2")}});
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
    EXPECT_FALSE(almacen.olvidoPendiente());

    // Another price list: what the scales hold is not this record.
    (void)Registra(almacen, *s, {Bien(kUna, E::Completo, 2), Bien(kOtra, E::Completo, 2)});
    s = CicloDe(almacen, {{a, QStringLiteral("a5")}, {b, QStringLiteral("b2")}}, QStringLiteral("43"));
    EXPECT_EQ(envios(*s, false), (std::vector<E>{E::Completo, E::Completo, E::Completo}));
}

TEST(HistorialTest, LoQueHaceDeberUnEnvioCompletoAUnaBascula)
{
    // Each case: what the scale's last sends were, and what the rule then says it is sent.
    using E = EnvioBascula;
    const QDateTime hora = kAhora;  // the daily whole send's hour that last struck
    struct Caso {
        const char* nombre;
        QDateTime ultimoCompleto;
        QDateTime fallaDesde;
        E esperado;
    };
    const Caso casos[] = {
        {"whole since the hour, fine", hora.addSecs(60), {}, E::Cambios},
        {"its last whole send before the hour", hora.addSecs(-60), {}, E::Completo},
        {"never whole", {}, {}, E::Completo},
        {"failing for 5 minutes", hora.addSecs(60), kAhora.addSecs(3600 - 300), E::Cambios},
        {"failing for 11 minutes", hora.addSecs(60), kAhora.addSecs(3600 - 660), E::Completo},
    };
    const ReglaCompleto regla{false, hora, kAhora.addSecs(3600 - 600)};
    for (const Caso& c : casos) {
        const EntregaConocida e{7, false, c.ultimoCompleto, c.fallaDesde};
        EXPECT_EQ(EnvioSegun(e, 7, 0, regla), c.esperado) << c.nombre;
    }
    // With no daily hour and no absence rule, only the generation counts.
    EXPECT_EQ(EnvioSegun(EntregaConocida{6, false, {}, {}}, 7, 0, {}), E::Pendientes);
}

TEST(HistorialTest, UnaBasculaQueNoCabeTodoSeQuedaConLosCambiosYSeDiceUnaVez)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("ZelvantoEstado.db")));
    using E = EnvioBascula;
    std::vector<std::pair<QString, QString>> lineas;
    lineas.reserve(10);
    for (int i = 0; i < 10; ++i) {
        lineas.emplace_back(QString::number(i), QStringLiteral("l%1").arg(i));
    }
    auto s = CicloDe(almacen, lineas);
    // A whole send it can keep only 8 of: said once, and it is sent changes from now on.
    SalidasRegistradas r = Registra(almacen, *s, {Bien(kUna, E::Completo, 8)});
    EXPECT_EQ(r.cortasTrasCompleto, std::vector<QString>{kUna});
    EXPECT_TRUE(r.cortas.empty());
    lineas[0].second = QStringLiteral("cambio");
    s = CicloDe(almacen, lineas);
    EXPECT_EQ(s->envioPara(kUna, false, {}), E::Cambios);
    r = Registra(almacen, *s, {Bien(kUna, E::Cambios, 8)});
    EXPECT_TRUE(r.cortas.empty());
    EXPECT_TRUE(r.cortasTrasCompleto.empty());
    s = CicloDe(almacen, lineas);
    EXPECT_EQ(s->envioPara(kUna, false, {}), E::Cambios);
    // Fewer than it kept: wiped or replaced, a whole send again; still 8 after it is not said again.
    r = Registra(almacen, *s, {Bien(kUna, E::Cambios, 2)});
    EXPECT_EQ(r.cortas, std::vector<QString>{kUna});
    s = CicloDe(almacen, lineas);
    EXPECT_EQ(s->envioPara(kUna, false, {}), E::Completo);
    EXPECT_TRUE(Registra(almacen, *s, {Bien(kUna, E::Completo, 8)}).cortasTrasCompleto.empty());
    // All of them at last: it is as any other again.
    s = CicloDe(almacen, lineas);
    (void)Registra(almacen, *s, {Bien(kUna, E::Cambios, 10)});
    s = CicloDe(almacen, lineas);
    EXPECT_EQ(Registra(almacen, *s, {Bien(kUna, E::Cambios, 3)}).cortas, std::vector<QString>{kUna});
}

TEST(HistorialTest, UnRelojAdelantadoNoSeLlevaLaHistoriaNiQuedaComoElUltimoCiclo)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("estado.db")));
    HistorialCiclos estado(almacen);
    // The 50 beyond kMuestra leave room for the four cycles added below: the cycle kMuestra places
    // back still has a correct date, and the ninety days are counted from that one.
    for (qint64 i = 0; i < HistorialCiclos::kMuestra + 50; ++i) {
        estado.registra(Ciclo(kAhora.addSecs(60 * i), OrigenCiclo::CambioPrecio));
    }
    // Two years ahead for a few cycles, then set right again.
    for (int i = 0; i < 3; ++i) {
        // If the days were counted from the newest start, these would move the limit almost two
        // years ahead and every earlier cycle would be deleted.
        estado.registra(Ciclo(kAhora.addYears(2).addSecs(i), OrigenCiclo::CambioPrecio));
    }
    const CicloRegistrado corregido = Ciclo(kAhora.addDays(1), OrigenCiclo::Boton);
    estado.registra(corregido);
    // Nothing was removed: kMuestra + 50 normal cycles, three ahead of time and the corrected one.
    EXPECT_EQ(estado.ciclos(QDateTime::fromSecsSinceEpoch(0)).size(),
              static_cast<size_t>(HistorialCiclos::kMuestra + 50 + 4));
    // The last cycle is the last one registered, not the one with the latest start; by start, one
    // of those two years ahead would win.
    EXPECT_EQ(estado.ultimo(), corregido);
}

TEST(HistorialTest, LeerElRegistroNoCambiaNadaYSinRegistroLoDice)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("estado.db"));
    // No record yet: said, and nothing made.
    EXPECT_THROW(
        {
            AlmacenLocal almacen(ruta, AccesoSqlite::Lectura);
            HistorialCiclos(almacen).ultimo();
        },
        Error);
    EXPECT_FALSE(QFile::exists(ruta));

    AlmacenLocal escritor(ruta);
    HistorialCiclos(escritor).registra(Ciclo(kAhora, OrigenCiclo::Boton));
    RegistraEstados(escritor, Ciclo(kAhora, OrigenCiclo::Boton).basculas, {}, kAhora);
    RegistroEscucha(escritor).registra({true, QString(), kAhora, 4321, kAhora});
    const QByteArray base = Huella(ruta);
    const QByteArray diario = Huella(ruta + QStringLiteral("-wal"));

    AlmacenLocal lector(ruta, AccesoSqlite::Lectura);
    EXPECT_EQ(EstadosBasculas(lector).basculas().size(), 2U);
    EXPECT_EQ(RegistroEscucha(lector).lee(), (EstadoEscucha{true, QString(), kAhora, 4321, kAhora}));
    EXPECT_TRUE(HistorialCiclos(lector).ultimo().has_value());
    EXPECT_THROW(HistorialCiclos(lector).registra(Ciclo(kAhora, OrigenCiclo::Boton)), Error);
    EXPECT_EQ(Huella(ruta), base);
    EXPECT_EQ(Huella(ruta + QStringLiteral("-wal")), diario);
    // The writer goes on while it is read.
    HistorialCiclos(escritor).registra(Ciclo(kAhora.addSecs(60), OrigenCiclo::CambioPrecio));
    EXPECT_EQ(HistorialCiclos(lector).ultimo()->origen, OrigenCiclo::CambioPrecio);
}

TEST(HistorialTest, CadaProcesoDiceSuPropiaEscuchaYSuSenalDeVida)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("estado.db")));
    RegistroEscucha escucha(almacen);
    // The service listens; the desktop beside it stops and says so: the service's row stays.
    escucha.registra({true, QString(), kAhora, 100, kAhora});
    escucha.registra({false, QStringLiteral("escucha cerrada"), kAhora.addSecs(60), 200, kAhora.addSecs(60)});
    // late moves only the life signal of process 100. Its start stays at kAhora, and the row of
    // process 200 is not touched.
    escucha.late(100, kAhora.addSecs(300));
    const std::vector<EstadoEscucha> todas = escucha.todas();
    ASSERT_EQ(todas.size(), 2U);
    EXPECT_EQ(todas[0], (EstadoEscucha{true, QString(), kAhora, 100, kAhora.addSecs(300)}));
    EXPECT_EQ(todas[1].proceso, 200);
    EXPECT_FALSE(todas[1].escuchando);
    // A process silent for a month is forgotten.
    escucha.registra({true, QString(), kAhora.addDays(40), 300, kAhora.addDays(40)});
    // The new row is dated day 40, and the other two last gave a sign within minutes of day 0, so
    // both are more than a month silent and go.
    EXPECT_EQ(escucha.todas().size(), 1U);
}

TEST(HistorialTest, UnaBasculaQueSaleDeLaListaSeOlvida)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("estado.db")));
    EstadosBasculas estado(almacen);
    RegistraEstados(almacen, Ciclo(kAhora, OrigenCiclo::Boton).basculas, {}, kAhora);
    ASSERT_EQ(estado.basculas().size(), 2U);
    // A send that did not reach a listed scale leaves its state as it was.
    const QString primera = QStringLiteral("127.0.0.1:3000"), segunda = QStringLiteral("127.0.0.1:3001");
    RegistraEstados(almacen, {Bascula(QStringLiteral("scale01"), 3000, EstadoBascula::Ok)}, {primera, segunda},
                    kAhora.addSecs(30));
    ASSERT_EQ(estado.basculas().size(), 2U);
    EXPECT_EQ(estado.basculas()[1].estado, EstadoBascula::Rechazada);
    RegistraEstados(almacen, {Bascula(QStringLiteral("scale01"), 3000, EstadoBascula::Ok)}, {primera},
                    kAhora.addSecs(60));
    ASSERT_EQ(estado.basculas().size(), 1U);
    EXPECT_EQ(estado.basculas()[0].entrada, QStringLiteral("scale01"));
}

namespace {

// Last tried a minute ago and last successful a day ago. Only a scale that is not Ok has failures
// in a row.
EstadoDeBascula Estado(const QString& entrada, EstadoBascula estado)
{
    EstadoDeBascula b;
    b.entrada = entrada;
    b.direccion = QStringLiteral("127.0.0.1:3000");
    b.estado = estado;
    b.ultimoIntento = kAhora.addSecs(-60);
    b.ultimoExito = kAhora.addDays(-1);
    b.fallosSeguidos = estado == EstadoBascula::Ok ? 0 : 3;
    return b;
}

// veredicto is a UTF-8 fragment that the report must contain, not the whole text, so a case fixes
// only the wording it is about.
struct CasoEstado {
    const char* nombre;
    LecturaEstado lectura;
    int salida;
    const char* veredicto;
};

// A healthy reading by default: a cycle one hour ago, a live listener and every scale up to date.
// Each case then spoils one thing, so its verdict has a single cause.
LecturaEstado Lectura(const std::vector<EstadoBascula>& estados, qint64 horasDesdeCiclo = 1,
                      FinCiclo fin = FinCiclo::Terminado, bool escucha = true, bool vivo = true)
{
    LecturaEstado l;
    int i = 0;
    for (const EstadoBascula e : estados) {
        EstadoDeBascula b = Estado(QStringLiteral("scale0%1").arg(++i), e);
        b.direccion = QStringLiteral("127.0.0.1:300%1").arg(i);
        b.articulos = 306;
        l.basculas.push_back(b);
    }
    CicloRegistrado c = Ciclo(kAhora.addSecs(-horasDesdeCiclo * 3600), OrigenCiclo::CambioPrecio);
    // Replaces the ErrorBascula that Ciclo sets, which would otherwise turn every healthy case
    // into a warning.
    c.fin = fin;
    l.ultimoCiclo = c;
    l.escucha = EstadoEscucha{escucha, escucha ? QString() : QStringLiteral("servidor caído"), kAhora.addDays(-1), 99,
                              kAhora.addSecs(-60)};
    l.procesoEscuchaVivo = vivo;
    // Equal to the 306 articles given to each scale above, so none seems to lack items unless a
    // case lowers its count.
    l.lineasRegistro = 306;
    // The first factor is qint64 because 20 GiB, 21,474,836,480 bytes, does not fit in a 32-bit
    // int.
    l.libreBytes = qint64{20} * 1024 * 1024 * 1024;
    return l;
}

// Takes the reading by value and returns the changed copy, so a case can alter one field inside
// the table of cases.
LecturaEstado Con(LecturaEstado l, const std::function<void(LecturaEstado&)>& cambia)
{
    cambia(l);
    return l;
}

class EstadoSalidaTest : public ::testing::TestWithParam<CasoEstado> {};

}  // namespace

TEST_P(EstadoSalidaTest, ElCodigoDeSalidaDiceLoQuePasa)
{
    const CasoEstado& caso = GetParam();
    // The present and the 26-hour limit are passed in, so a cycle 25 hours old is within the limit
    // and one of 27 is not.
    const InformeEstado informe = EvaluaEstado(caso.lectura, kAhora, std::chrono::hours(26));
    EXPECT_EQ(informe.salida, caso.salida) << informe.texto.toStdString();
    EXPECT_TRUE(informe.texto.contains(QString::fromUtf8(caso.veredicto))) << informe.texto.toStdString();
}

constexpr EstadoBascula kOk = EstadoBascula::Ok;
constexpr EstadoBascula kCaida = EstadoBascula::SinRespuesta;

// The cases cover each exit code and the limits between them. One scale down out of two is a
// warning, while none reached is critical; a reading with no cycle is critical, but a finished
// cycle with no scales yet is fine. A listener counts as lost in three separate ways: it says it
// stopped, its process is gone, or its last signal is an hour old.
INSTANTIATE_TEST_SUITE_P(
    Casos, EstadoSalidaTest,
    ::testing::Values(
        CasoEstado{"TodoBien", Lectura({kOk, kOk}), kEstadoBien, "BIEN: todas las básculas"},
        CasoEstado{"UnaFalla", Lectura({kOk, kCaida}), kEstadoAviso, "AVISO: 1 de 2 básculas fallan: scale02."},
        CasoEstado{"NingunaLlega", Lectura({kCaida, kCaida}), kEstadoCritico, "CRÍTICO: ninguna báscula"},
        CasoEstado{"SinCicloHaceMucho", Lectura({kOk}, 27), kEstadoCritico, "CRÍTICO: ningún ciclo en las últimas 26"},
        CasoEstado{"CicloDentroDelPlazo", Lectura({kOk}, 25), kEstadoBien, "BIEN"},
        CasoEstado{"NingunCiclo", LecturaEstado{}, kEstadoCritico, "CRÍTICO: no hay ningún ciclo"},
        CasoEstado{"ElUltimoCicloFallo", Lectura({kOk}, 1, FinCiclo::Fallo), kEstadoAviso, "terminó con \"falló\""},
        CasoEstado{"SinEscuchar", Lectura({kOk}, 1, FinCiclo::Terminado, false), kEstadoAviso, "servidor caído"},
        CasoEstado{"ElQueEscuchabaMurio", Lectura({kOk}, 1, FinCiclo::Terminado, true, false), kEstadoAviso,
                   "el proceso 99 que escuchaba ya no corre"},
        CasoEstado{"SinBasculasAunPeroConCiclo", Lectura({}), kEstadoBien, "ningún envío ha llegado"},
        // A library that failed and named no scale.
        CasoEstado{"ErrorDeBasculasSinLineas", Lectura({}, 1, FinCiclo::ErrorBascula), kEstadoAviso,
                   "AVISO: el último ciclo terminó con"},
        CasoEstado{
            "UnaBasculaLeFaltaLoUltimo",
            Con(Lectura({kOk, kOk}), [](LecturaEstado& l) { l.sinLoUltimo = {QStringLiteral("127.0.0.1:3002")}; }),
            kEstadoAviso,
            "AVISO: 1 de 2 básculas no tienen lo último; lo recibirán solas: scale02 (le falta lo "
            "último)."},
        CasoEstado{"UnaBasculaReemplazadaTieneMenos",
                   Con(Lectura({kOk, kOk}), [](LecturaEstado& l) { l.basculas[1].articulos = 3; }), kEstadoAviso,
                   "scale02 (tiene 3 de 306 artículos)"},
        CasoEstado{"DiscoLleno", Con(Lectura({kOk}), [](LecturaEstado& l) { l.libreBytes = qint64{1024} * 1024; }),
                   kEstadoCritico, "CRÍTICO: quedan 1 MB libres"},
        CasoEstado{"ElQueEscuchaNoDaSenales",
                   Con(Lectura({kOk}), [](LecturaEstado& l) { l.escucha->latido = kAhora.addSecs(-3600); }),
                   kEstadoAviso, "AVISO: el proceso 99 que escucha no da señales desde"},
        CasoEstado{"NadieEscuchoNuncaSeJuzganLosCiclos",
                   Con(Lectura({kOk}), [](LecturaEstado& l) { l.escucha.reset(); }), kEstadoBien,
                   "se juzgan solo los ciclos"}),
    [](const ::testing::TestParamInfo<CasoEstado>& caso) { return std::string(caso.param.nombre); });

TEST(HistorialCsvTest, UnCampoConComaOComillasVaEntreComillas)
{
    CicloRegistrado c = Ciclo(kAhora, OrigenCiclo::Diario);
    // Holds both characters that force quoting in a CSV field: a comma and double quotes.
    c.basculas[0].entrada = QStringLiteral("caja \"1\", frutas");
    const QString linea = LineaHistorialCsv(c);
    // Only the end is compared, which leaves out the start time. All the scales share one field,
    // so the comma in the first name puts the whole list in quotes, and each inner quote is
    // doubled. The "1,1" before it counts one scale that took the send and one that failed.
    EXPECT_TRUE(linea.endsWith(QStringLiteral(
        ",1234,diario,solo_cambios,5013,3,1,error_bascula,enviado,1,1,\"caja \"\"1\"\", frutas 127.0.0.1:3000 OK; "
        "scale02 127.0.0.1:3001 RECHAZADA\"\r\n")))
        << linea.toStdString();
    // Eleven commas make twelve columns, as many as the line has: the start time and the eleven
    // fields checked above.
    EXPECT_EQ(CabeceraHistorialCsv().count(u','), 11);
}

TEST(ResumenHistorialTest, CadaDiaCuentaSusCiclosConYSinFallasYSuTiempoPromedio)
{
    CicloRegistrado bueno = Ciclo(kAhora, OrigenCiclo::CambioPrecio);
    bueno.fin = FinCiclo::Terminado;
    // Drops the scale that refused the send; with it, the cycle would count among those with
    // failures.
    bueno.basculas.resize(1);  // scale01 took it
    bueno.duracionMs = 1000;
    CicloRegistrado otroBueno = bueno;
    otroBueno.inicio = kAhora.addSecs(-3600);
    otroBueno.duracionMs = 3000;
    CicloRegistrado conBasculaCaida = Ciclo(kAhora.addDays(-2), OrigenCiclo::Diario);  // ErrorBascula, one down
    // Its only scale is Ok, so it counts as failed through fin alone, while conBasculaCaida has a
    // scale that failed.
    CicloRegistrado fallido = bueno;
    fallido.fin = FinCiclo::Fallo;
    fallido.inicio = kAhora.addDays(-2);
    const CicloRegistrado fuera = Ciclo(kAhora.addDays(-3), OrigenCiclo::Diario);  // before the chart's days

    const std::vector<DiaHistorial> dias =
        ResumenPorDia({fuera, conBasculaCaida, fallido, otroBueno, bueno}, kAhora.date(), 3);
    ASSERT_EQ(dias.size(), 3U);
    // Neither cycle of that day was good. The average covers both and is in seconds: (1.234 +
    // 1.000) / 2 = 1.117.
    EXPECT_EQ(dias[0], (DiaHistorial{kAhora.date().addDays(-2), 0, 2, 1.234 / 2 + 0.5}));
    // A day without cycles still gets its entry, with an average of 0 instead of a division by
    // zero, so the result always has the three days asked for.
    EXPECT_EQ(dias[1], (DiaHistorial{kAhora.date().addDays(-1), 0, 0, 0.0}));
    // 1000 ms and 3000 ms average 2.0 s. The cycle of three days ago is in no entry, since three
    // days ending today begin two days back.
    EXPECT_EQ(dias[2], (DiaHistorial{kAhora.date(), 2, 0, 2.0}));
}
