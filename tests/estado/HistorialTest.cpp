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
#include "support/CarpetaPrueba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

const QDateTime kAhora(QDate(2026, 12, 16), QTime(10, 42, 5));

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
    const CicloRegistrado viejo = Ciclo(kAhora.addDays(-91), OrigenCiclo::Diario);
    const CicloRegistrado limite = Ciclo(kAhora.addDays(-89), OrigenCiclo::Inicio);
    CicloRegistrado nuevo = Ciclo(kAhora, OrigenCiclo::CambioPrecio);
    nuevo.basculas.push_back(Bascula(QStringLiteral("scale03"), 3002, EstadoBascula::SinRespuesta));
    estado.registra(viejo);
    EXPECT_EQ(estado.ciclos(QDateTime::fromSecsSinceEpoch(0)).size(), 1U);
    estado.registra(limite);
    estado.registra(nuevo);

    // Read back whole, the oldest gone, from another connection as another process would.
    AlmacenLocal otro(carpeta.ruta(QStringLiteral("estado.db")), AccesoSqlite::Lectura);
    HistorialCiclos lector(otro);
    const std::vector<CicloRegistrado> todos = lector.ciclos(QDateTime::fromSecsSinceEpoch(0));
    ASSERT_EQ(todos.size(), 2U);
    EXPECT_EQ(todos[0], limite);
    EXPECT_EQ(todos[1], nuevo);
    EXPECT_EQ(lector.ultimo(), nuevo);
    // From a day on.
    EXPECT_EQ(lector.ciclos(kAhora.addDays(-1)), std::vector<CicloRegistrado>{nuevo});
}

TEST(HistorialTest, ElDiarioDelRegistroNoCreceSinFin)
{
    // A service that sends for days: every cycle rewrites a shop's lines and adds to the history.
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    AlmacenLocal almacen(ruta);
    RegistroEnvios estado(almacen);
    qint64 mayor = 0;
    for (int ciclo = 0; ciclo < 40; ++ciclo) {
        estado.empiezaLineas();
        for (int i = 0; i < 2000; ++i) {
            const QString clave = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
            const QString linea =
                clave + QStringLiteral("|0|%1.50|ARTICULO %2|ARTICULO|0|1|0|0|0|16/12/2026|200").arg(ciclo).arg(i);
            estado.agrega(clave, linea);
        }
        estado.terminaLineas();
        estado.olvidaConfirmacion();
        ASSERT_TRUE(estado.confirma(QStringLiteral("empresa.fdb"), QStringLiteral("42"), ciclo % 2 == 0));
        HistorialCiclos(almacen).registra(Ciclo(kAhora.addSecs(ciclo), OrigenCiclo::CambioPrecio));
        mayor = std::max(mayor, QFileInfo(ruta + QStringLiteral("-wal")).size());
    }
    // Without a limit it settles at SQLite's 1,000-page checkpoint, four megabytes, and stays there.
    const qint64 datos = QFileInfo(ruta).size();
    EXPECT_GT(datos, 0);
    EXPECT_LE(mayor, std::max<qint64>(2 * datos, qint64{1024} * 1024)) << "datos " << datos;
    EXPECT_EQ(estado.lineasConfirmadas().size(), 2000);
}

TEST(HistorialTest, ElRegistroComparaCadaLineaConLoConfirmadoYNoConfirmaSiOtroEscribio)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    AlmacenLocal almacen(ruta);
    RegistroEnvios estado(almacen);
    const auto ciclo = [&estado](const std::vector<std::pair<QString, QString>>& lineas) {
        estado.empiezaLineas();
        for (const auto& [clave, contenido] : lineas) {
            estado.agrega(clave, contenido);
        }
        estado.terminaLineas();
        QStringList cambios;
        estado.cambios([&cambios](const QString& c) { cambios.append(c); });
        return cambios;
    };
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C"), d = QStringLiteral("D");
    ciclo({{a, QStringLiteral("a1")}, {b, QStringLiteral("b1")}, {c, QStringLiteral("c1")}});
    ASSERT_TRUE(estado.confirma(QStringLiteral("e.fdb"), QStringLiteral("42"), true));

    // A key met twice keeps its last line: back to what was confirmed, it is no change.
    EXPECT_EQ(ciclo({{a, QStringLiteral("a2")},
                     {b, QStringLiteral("b2")},
                     {a, QStringLiteral("a1")},
                     {d, QStringLiteral("d1")}}),
              (QStringList{QStringLiteral("b2"), QStringLiteral("d1")}));
    EXPECT_EQ(estado.lineas(), 3);
    // A full send leaves the record as the cycle's lines: C left the selection.
    ASSERT_TRUE(estado.confirma(QStringLiteral("e.fdb"), QStringLiteral("42"), true));
    const QHash<QString, QString> esperado{
        {a, QStringLiteral("a1")}, {b, QStringLiteral("b2")}, {d, QStringLiteral("d1")}};
    EXPECT_EQ(estado.lineasConfirmadas(), esperado);

    // Another process writes the store between the reading and the confirmation: nothing is confirmed.
    EXPECT_EQ(ciclo({{a, QStringLiteral("a3")}}), QStringList{QStringLiteral("a3")});
    {
        BaseSqlite otra(ruta, AccesoSqlite::Escritura);
        otra.ejecuta("UPDATE envio_confirmado SET contenido = 'b9' WHERE clave = 'B'");
    }
    EXPECT_FALSE(estado.confirma(QStringLiteral("e.fdb"), QStringLiteral("42"), false));
    EXPECT_EQ(estado.lineasConfirmadas().value(a), QStringLiteral("a1"));
}

TEST(HistorialTest, TrasUnPasoDelRegistroQueFallaElProximoEnvioVaCompleto)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("ZelvantoEstado.db")));
    RegistroEnvios registro(almacen);
    const QString e = QStringLiteral("e.fdb"), l = QStringLiteral("42");
    const auto envioConfirmado = [&] {
        registro.empiezaLineas();
        registro.agrega(QStringLiteral("A"), QStringLiteral("a1"));
        registro.terminaLineas();
        registro.olvidaConfirmacion();
        return registro.confirma(e, l, true);
    };
    EXPECT_TRUE(registro.vaCompleto(true, false, e, l));  // nothing confirmed yet
    ASSERT_TRUE(envioConfirmado());
    EXPECT_FALSE(registro.vaCompleto(true, false, e, l));
    // Asked for, not sending only changes, another list: whole, and the record is left as it is.
    EXPECT_TRUE(registro.vaCompleto(true, true, e, l));
    EXPECT_TRUE(registro.vaCompleto(false, false, e, l));
    EXPECT_TRUE(registro.vaCompleto(true, false, e, QStringLiteral("43")));
    EXPECT_FALSE(registro.vaCompleto(true, false, e, l));

    // A step that fails (here a line out of any cycle): the scales may now hold what the record does
    // not say, so everything goes until a send is confirmed again.
    EXPECT_THROW(registro.agrega(QStringLiteral("B"), QStringLiteral("b1")), Error);
    EXPECT_TRUE(registro.vaCompleto(true, false, e, l));
    ASSERT_TRUE(envioConfirmado());
    EXPECT_FALSE(registro.vaCompleto(true, false, e, l));
    // A send that went to the library and was never confirmed.
    registro.empiezaLineas();
    registro.terminaLineas();
    registro.olvidaConfirmacion();
    EXPECT_TRUE(registro.vaCompleto(true, false, e, l));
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
    EstadosBasculas(escritor).registraEnvio(Ciclo(kAhora, OrigenCiclo::Boton).basculas, kAhora);
    RegistroEscucha(escritor).registra({true, QString(), kAhora, 4321});
    const QByteArray base = Huella(ruta);
    const QByteArray diario = Huella(ruta + QStringLiteral("-wal"));

    AlmacenLocal lector(ruta, AccesoSqlite::Lectura);
    EXPECT_EQ(EstadosBasculas(lector).basculas().size(), 2U);
    EXPECT_EQ(RegistroEscucha(lector).lee(), (EstadoEscucha{true, QString(), kAhora, 4321}));
    EXPECT_TRUE(HistorialCiclos(lector).ultimo().has_value());
    EXPECT_THROW(HistorialCiclos(lector).registra(Ciclo(kAhora, OrigenCiclo::Boton)), Error);
    EXPECT_EQ(Huella(ruta), base);
    EXPECT_EQ(Huella(ruta + QStringLiteral("-wal")), diario);
    // The writer goes on while it is read.
    HistorialCiclos(escritor).registra(Ciclo(kAhora.addSecs(60), OrigenCiclo::CambioPrecio));
    EXPECT_EQ(HistorialCiclos(lector).ultimo()->origen, OrigenCiclo::CambioPrecio);
}

TEST(HistorialTest, UnaBasculaQueSaleDeLaListaSeOlvida)
{
    const CarpetaPrueba carpeta;
    AlmacenLocal almacen(carpeta.ruta(QStringLiteral("estado.db")));
    EstadosBasculas estado(almacen);
    estado.registraEnvio(Ciclo(kAhora, OrigenCiclo::Boton).basculas, kAhora);
    ASSERT_EQ(estado.basculas().size(), 2U);
    estado.registraEnvio({Bascula(QStringLiteral("scale01"), 3000, EstadoBascula::Ok)}, kAhora.addSecs(60));
    ASSERT_EQ(estado.basculas().size(), 1U);
    EXPECT_EQ(estado.basculas()[0].entrada, QStringLiteral("scale01"));
}

namespace {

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

struct CasoEstado {
    const char* nombre;
    LecturaEstado lectura;
    int salida;
    const char* veredicto;
};

LecturaEstado Lectura(const std::vector<EstadoBascula>& estados, qint64 horasDesdeCiclo = 1,
                      FinCiclo fin = FinCiclo::Terminado, bool escucha = true, bool vivo = true)
{
    LecturaEstado l;
    int i = 0;
    for (const EstadoBascula e : estados) {
        l.basculas.push_back(Estado(QStringLiteral("scale0%1").arg(++i), e));
    }
    CicloRegistrado c = Ciclo(kAhora.addSecs(-horasDesdeCiclo * 3600), OrigenCiclo::CambioPrecio);
    c.fin = fin;
    l.ultimoCiclo = c;
    l.escucha = EstadoEscucha{escucha, escucha ? QString() : QStringLiteral("servidor caído"), kAhora, 99};
    l.procesoEscuchaVivo = vivo;
    return l;
}

class EstadoSalidaTest : public ::testing::TestWithParam<CasoEstado> {};

}  // namespace

TEST_P(EstadoSalidaTest, ElCodigoDeSalidaDiceLoQuePasa)
{
    const CasoEstado& caso = GetParam();
    const InformeEstado informe = EvaluaEstado(caso.lectura, kAhora, std::chrono::hours(26));
    EXPECT_EQ(informe.salida, caso.salida) << informe.texto.toStdString();
    EXPECT_TRUE(informe.texto.contains(QString::fromUtf8(caso.veredicto))) << informe.texto.toStdString();
}

constexpr EstadoBascula kOk = EstadoBascula::Ok;
constexpr EstadoBascula kCaida = EstadoBascula::SinRespuesta;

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
        CasoEstado{"SinBasculasAunPeroConCiclo", Lectura({}), kEstadoBien, "ningún envío ha llegado"}),
    [](const ::testing::TestParamInfo<CasoEstado>& caso) { return std::string(caso.param.nombre); });

TEST(HistorialCsvTest, UnCampoConComaOComillasVaEntreComillas)
{
    CicloRegistrado c = Ciclo(kAhora, OrigenCiclo::Diario);
    c.basculas[0].entrada = QStringLiteral("caja \"1\", frutas");
    const QString linea = LineaHistorialCsv(c);
    EXPECT_TRUE(linea.endsWith(QStringLiteral(
        ",1234,diario,solo_cambios,5013,3,1,error_bascula,enviado,1,1,\"caja \"\"1\"\", frutas 127.0.0.1:3000 OK; "
        "scale02 127.0.0.1:3001 RECHAZADA\"\r\n")))
        << linea.toStdString();
    EXPECT_EQ(CabeceraHistorialCsv().count(u','), 11);
}

TEST(ResumenHistorialTest, CadaDiaCuentaSusCiclosConYSinFallasYSuTiempoPromedio)
{
    CicloRegistrado bueno = Ciclo(kAhora, OrigenCiclo::CambioPrecio);
    bueno.fin = FinCiclo::Terminado;
    bueno.basculas.resize(1);  // scale01 took it
    bueno.duracionMs = 1000;
    CicloRegistrado otroBueno = bueno;
    otroBueno.inicio = kAhora.addSecs(-3600);
    otroBueno.duracionMs = 3000;
    CicloRegistrado conBasculaCaida = Ciclo(kAhora.addDays(-2), OrigenCiclo::Diario);  // ErrorBascula, one down
    CicloRegistrado fallido = bueno;
    fallido.fin = FinCiclo::Fallo;
    fallido.inicio = kAhora.addDays(-2);
    const CicloRegistrado fuera = Ciclo(kAhora.addDays(-3), OrigenCiclo::Diario);  // before the chart's days

    const std::vector<DiaHistorial> dias =
        ResumenPorDia({fuera, conBasculaCaida, fallido, otroBueno, bueno}, kAhora.date(), 3);
    ASSERT_EQ(dias.size(), 3U);
    EXPECT_EQ(dias[0], (DiaHistorial{kAhora.date().addDays(-2), 0, 2, 1.234 / 2 + 0.5}));
    EXPECT_EQ(dias[1], (DiaHistorial{kAhora.date().addDays(-1), 0, 0, 0.0}));
    EXPECT_EQ(dias[2], (DiaHistorial{kAhora.date(), 2, 0, 2.0}));
}
