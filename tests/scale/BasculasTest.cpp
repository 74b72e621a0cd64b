// The scale library stand-in and its communication module against simulators on 127.0.0.1.

#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/ResultadosBasculas.h"
#include "fixtures/Demo.h"
#include "platform/Errores.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Procesos.h"

#include <dlfcn.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Returns the non-empty CRLF lines of a file. A file that cannot be opened gives an empty list,
// just as an empty file does, so tests that must tell the two apart also ask QFile::exists.
QStringList lineasDe(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // Splitting "a\r\n" gives "a" and an empty piece after the last line end; a null QString
    // equals an empty one, so this removes such pieces.
    l.removeAll(QString());
    return l;
}

// Builds one item line of sixteen fields separated by bars, with the name in both the fifth and
// the sixth. The multi-argument arg() substitutes in one pass, so a percent sign inside a name is
// not taken for another placeholder.
QString linea(const char* accion, const char* clave, const char* nombre)
{
    return QStringLiteral("%1|%2|0|10|%3|%3|0|1|0|0|0|10|01/03/2026|01/03/2026|200|AACCCCCCEEEEEE")
        .arg(QString::fromUtf8(accion), QString::fromUtf8(clave), QString::fromUtf8(nombre));
}

// Each test gets its own temporary tree: raiz holds the items file, trabajo is the working folder
// for the scale list and the results, and every simulator stores its table in a file of its own.
// The library runs inside the test process, so its settings go through this process's environment.
class BasculasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(carpeta_.ruta(QStringLiteral("raiz/Zelvanto")));
        QDir().mkpath(trabajo());
        // biblioteca_ is a member and so is built before SetUp runs; these variables can only
        // reach code that reads them later than that.
        qputenv("DRAVONQUIL_ROOT", carpeta_.ruta(QStringLiteral("raiz")).toLocal8Bit());
        qputenv("DIBALSCOP_CONEXION_MS", QByteArray("2000"));
        // The tests lean on this 1500 ms: the slow scale needs 60 x 40 = 2400 ms, more than this,
        // and the stalled scale has to be waited for at least this long.
        qputenv("DIBALSCOP_RESPUESTA_MS", QByteArray("1500"));
        // No module in the working folder: the library takes the one beside itself.
        en_ = std::make_unique<EnCarpeta>(trabajo());
    }
    void TearDown() override { qunsetenv("DRAVONQUIL_ROOT"); }

    QString trabajo() const { return carpeta_.ruta(QStringLiteral("trabajo")); }
    QString almacen(int n) const { return carpeta_.ruta(QStringLiteral("bascula%1.txt").arg(n)); }
    // Writes the items where the library looks for them below DRAVONQUIL_ROOT, in the same code
    // page that resultado() reads with.
    void articulos(const QStringList& lineas) const
    {
        GuardaLineas(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/dibalscopItems2.Txt")), lineas, CodigoDePrueba());
    }
    // The optional keeps "no first line could be read" apart from "the first line is empty": an
    // absent value does not equal QString() in the comparisons below.
    static std::optional<QString> resultado()
    {
        return LeePrimeraLinea(QStringLiteral("dibalscopResults.Txt"), CodigoDePrueba());
    }

    // Members are destroyed in reverse order, so en_ goes before the folder tree that it was
    // pointed into.
    CarpetaPrueba carpeta_;
    std::unique_ptr<EnCarpeta> en_;
    Dibalscop biblioteca_;
};

}  // namespace

TEST_F(BasculasTest, OkYLasBasculasGuardanLosArticulos)
{
    const Simulador a(almacen(1));
    const Simulador b(almacen(2));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion(), b.direccion()}, false);
    articulos({linea("M", "00123", "QUESO"), linea("M", "00007", "JAMON")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    EXPECT_EQ(resultado(), QStringLiteral("OK"));
    // 00123 was sent first but 00007 is expected first: the stored table is in key order, not in
    // order of arrival. Both scales must end up with the same table.
    const QStringList esperado = {linea("M", "00007", "JAMON"), linea("M", "00123", "QUESO")};
    EXPECT_EQ(lineasDe(almacen(1)), esperado);
    EXPECT_EQ(lineasDe(almacen(2)), esperado);

    // "M" inserts or replaces by key; "A" empties the table first.
    articulos({linea("M", "00007", "JAMON SERRANO"), linea("M", "00050", "PAN")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    // Three rows remain after two were sent: 00007 has its new name, 00050 is new, and 00123
    // survives from the first send.
    EXPECT_EQ(lineasDe(almacen(1)), (QStringList{linea("M", "00007", "JAMON SERRANO"), linea("M", "00050", "PAN"),
                                                 linea("M", "00123", "QUESO")}));
    articulos({linea("A", "00050", "PAN")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    // The rows from both earlier sends are gone. The stored line keeps its own action letter, so
    // the row reads "A" here and not "M".
    EXPECT_EQ(lineasDe(almacen(2)), (QStringList{linea("A", "00050", "PAN")}));
}

TEST_F(BasculasTest, EnArchivosNombradosCadaLlamadaTieneLosSuyosYSinArticulosSoloPregunta)
{
    const Simulador a(almacen(1));
    const Simulador b(almacen(2));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion(), b.direccion()}, false);
    // An assertion and not an expectation, because everything after it depends on DataSendFiles
    // being available in the loaded library.
    ASSERT_TRUE(biblioteca_.admiteEnvioPorBascula());
    // One scale of its own list, its own items and results: the shop's files are not touched.
    EscribeArchivoBasculas(QStringLiteral("solo-b.ini"), {b.direccion()}, false);
    GuardaLineas(QStringLiteral("solo-b.Txt"), {linea("M", "00009", "PERA")}, CodigoDePrueba());
    EXPECT_EQ(biblioteca_.DataSendFiles(QStringLiteral("solo-b.ini"), QStringLiteral("solo-b.Txt"),
                                        QStringLiteral("solo-b-resultados.Txt")),
              QStringLiteral("OK"));
    EXPECT_EQ(lineasDe(almacen(2)), QStringList{linea("M", "00009", "PERA")});
    // Scale a is in the shop's list but not in solo-b.ini. The existence of the file is asked for
    // because lineasDe() would give an empty list for an empty table too.
    EXPECT_FALSE(QFile::exists(almacen(1)));
    EXPECT_FALSE(QFile::exists(QStringLiteral("dibalscopResults.Txt")));
    const QStringList r = lineasDe(QStringLiteral("solo-b-resultados.Txt"));
    // One line for the overall result plus one for the only scale in the list.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(ResultadosPorBascula(r, {b.direccion()}).at(0).articulos, 1);

    // An empty items file asks each scale what it holds and changes nothing; one that does not
    // answer is named as always.
    GuardaLineas(QStringLiteral("nada.Txt"), {}, CodigoDePrueba());
    EscribeArchivoBasculas(QStringLiteral("sondeo.ini"), {b.direccion(), QStringLiteral("127.0.0.1:9")}, false);
    EXPECT_EQ(biblioteca_.DataSendFiles(QStringLiteral("sondeo.ini"), QStringLiteral("nada.Txt"),
                                        QStringLiteral("sondeo-resultados.Txt")),
              QStringLiteral("127.0.0.1:9"));
    // The addresses are given in the same order as in sondeo.ini, and the results come back in
    // that order, so index 0 is the answering scale and index 1 the other one.
    const std::vector<ResultadoBascula> sondeo = ResultadosPorBascula(lineasDe(QStringLiteral("sondeo-resultados.Txt")),
                                                                      {b.direccion(), QStringLiteral("127.0.0.1:9")});
    ASSERT_EQ(sondeo.size(), 2U);
    EXPECT_EQ(sondeo[0].estado, EstadoBascula::Ok);
    // No items were sent, so this 1 is what the scale already holds: the article stored by the
    // previous call.
    EXPECT_EQ(sondeo[0].articulos, 1);
    EXPECT_EQ(sondeo[1].estado, EstadoBascula::Rechazada);
    // The table is unchanged by the query, which sets an empty items file apart from an "A" line
    // that would have emptied it.
    EXPECT_EQ(lineasDe(almacen(2)), QStringList{linea("M", "00009", "PERA")});
}

TEST_F(BasculasTest, UnaBasculaLentaTieneTiempoSegunLoQueRecibe)
{
    // 60 articles at 40 ms each outlast the plain reply wait of 1.5 s; the wait grows with the items.
    const Simulador lenta(almacen(1), {QStringLiteral("--ms-por-articulo"), QStringLiteral("40")});
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {lenta.direccion()}, false);
    QStringList lineas;
    for (int i = 1; i <= 60; ++i) {
        // The keys run from "00001" to "00060". Padding to five digits makes text order equal
        // number order, so the stored table can be compared with the list as sent. The temporary
        // byte array lives until the whole statement ends, long enough for linea() to copy from
        // it.
        lineas.append(linea("M", QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData(), "PAN"));
    }
    articulos(lineas);
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("OK"));
    EXPECT_EQ(lineasDe(almacen(1)), lineas);
}

TEST_F(BasculasTest, LasQueFallanSeNombranYLasDemasReciben)
{
    const Simulador buena(almacen(1));
    const Simulador rechaza(almacen(2), {QStringLiteral("--refuse")});
    Simulador atascada(almacen(3), {QStringLiteral("--stall")});
    const Simulador otra(almacen(4));
    // The stalling scale is listed twice: sent to at once, it holds both connections together.
    EscribeArchivoBasculas(
        QStringLiteral("dibalscopScales.ini"),
        {buena.direccion(), rechaza.direccion(), atascada.direccion(), otra.direccion(), atascada.direccion()}, false);
    articulos({linea("M", "00001", "UNO")});
    // The elapsed time is printed for the reader and not asserted, so a slow machine cannot fail
    // the test through it.
    QElapsedTimer reloj;
    reloj.start();
    const QString r = biblioteca_.DataSend2();
    std::cout << "send with one refusing and one stalling scale: " << reloj.elapsed() << " ms\n";
    // Failures are joined by a comma and a space in the order of the scale list, and a scale
    // listed twice is named twice.
    EXPECT_EQ(r, rechaza.direccion() + QStringLiteral(", ") + atascada.direccion() + QStringLiteral(", ") +
                     atascada.direccion());
    EXPECT_EQ(resultado(), r);
    // The working scales stand before, between and after the failing entries in time as well as in
    // the list, yet each must have received its article.
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
    EXPECT_EQ(lineasDe(almacen(4)), QStringList{linea("M", "00001", "UNO")});
    EXPECT_TRUE(lineasDe(almacen(3)).isEmpty());
    // Sends made one after another would never have more than one connection open to this scale;
    // two at once shows that they overlap.
    EXPECT_EQ(atascada.maximoAbiertas(), 2);
}

TEST_F(BasculasTest, CadaBasculaDiceComoLeFueDespuesDeLaPrimeraLinea)
{
    const Simulador buena(almacen(1));
    const Simulador rechaza(almacen(2), {QStringLiteral("--refuse")});
    const Simulador atascada(almacen(3), {QStringLiteral("--stall")});
    // Its table cannot be stored: it answers with an error.
    const Simulador sinGuardar(carpeta_.ruta(QStringLiteral("no-existe/bascula4.txt")));
    const QStringList direcciones = {buena.direccion(), rechaza.direccion(), atascada.direccion(),
                                     sinGuardar.direccion()};
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), direcciones, false);
    articulos({linea("M", "00001", "UNO"), linea("M", "00002", "DOS")});
    const QString r = biblioteca_.DataSend2();

    const std::optional<QStringList> lineas =
        LeeLineasResultados(QStringLiteral("dibalscopResults.Txt"), CodigoDePrueba());
    ASSERT_TRUE(lineas);
    // value(0) gives an empty string instead of reading past the end when the file has no lines.
    EXPECT_EQ(lineas->value(0), r);  // the first line keeps its meaning
    const std::vector<ResultadoBascula> porBascula = ResultadosPorBascula(*lineas, direcciones);
    ASSERT_EQ(porBascula.size(), 4U);
    // An empty text demands an empty detail, while a null pointer only demands that there is some
    // detail, since that wording comes from the system.
    const std::vector<std::pair<EstadoBascula, const char*>> esperado = {
        {EstadoBascula::Ok, ""},
        {EstadoBascula::Rechazada, nullptr},  // the system's words, in its language
        {EstadoBascula::SinRespuesta, "la bascula no respondio a tiempo"},
        {EstadoBascula::ErrorRespuesta, "ERR no se pudo guardar la tabla"}};
    for (size_t i = 0; i < esperado.size(); ++i) {
        const ResultadoBascula& b = porBascula[i];
        // The entry name counts from one with two digits, so index 0 is "scale01" and index 3 is
        // "scale04".
        EXPECT_EQ(b.entrada, QStringLiteral("scale%1").arg(i + 1, 2, 10, QChar(u'0')));
        EXPECT_EQ(b.direccion(), direcciones[static_cast<qsizetype>(i)]);
        EXPECT_EQ(b.estado, esperado[i].first) << i;
        if (esperado[i].second != nullptr) {
            EXPECT_EQ(b.detalle, QString::fromLatin1(esperado[i].second)) << i;
        } else {
            EXPECT_FALSE(b.detalle.isEmpty()) << i;
        }
        EXPECT_TRUE(b.ms.has_value());
    }
    // The working scale reports both of the articles that were sent.
    EXPECT_EQ(porBascula[0].articulos, 2);
    // The stalled scale was waited for its whole reply time-out.
    EXPECT_GE(*porBascula[2].ms, 1500);
}

// With nothing to send, DataSend2 gives an empty text and not "OK", so a caller can tell the two
// apart. It differs from DataSendFiles, where an empty items file makes the library query the
// scales.
TEST_F(BasculasTest, SinArticulosElResultadoQuedaVacio)
{
    const Simulador a(almacen(1));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion()}, false);
    articulos({});
    EXPECT_EQ(biblioteca_.DataSend2(), QString());
    EXPECT_EQ(resultado(), QString());
    // QFile::size() is also 0 for a file that does not exist, so the line above is needed to show
    // that a result was read.
    EXPECT_EQ(QFile(QStringLiteral("dibalscopResults.Txt")).size(), 0);
    // A missing items file must lead to the same empty result as one without lines.
    QFile::remove(carpeta_.ruta(QStringLiteral("raiz/Zelvanto/dibalscopItems2.Txt")));
    EXPECT_EQ(biblioteca_.DataSend2(), QString());
    EXPECT_EQ(resultado(), QString());
}

// A copy of the library in a folder of its own: the module is then only where the test puts it.
TEST_F(BasculasTest, ElModuloSeBuscaJuntoALaLibreriaYLuegoEnLaCarpetaDeTrabajo)
{
    const QString sola = carpeta_.ruta(QStringLiteral("sola/libDibalscop.so"));
    QDir().mkpath(carpeta_.ruta(QStringLiteral("sola")));
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/libDibalscop.so"), sola));
    // The copy has another path and is another file, so it loads as a separate instance from the
    // library that biblioteca_ uses. The unique_ptr closes it at the end of the test and does not
    // call dlclose when loading failed.
    const std::unique_ptr<void, int (*)(void*)> copia(::dlopen(sola.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL),
                                                      &::dlclose);
    ASSERT_NE(copia, nullptr) << ::dlerror();
    using Funcion = const char* (*)();
    // The plain name passed to dlsym works only while the function is exported with C linkage, and
    // the cast has to match its real signature.
    const auto dataSend2 = reinterpret_cast<Funcion>(::dlsym(copia.get(), "DataSend2"));
    ASSERT_NE(dataSend2, nullptr);

    const Simulador a(almacen(1));
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {a.direccion()}, false);
    articulos({linea("M", "00001", "UNO")});
    // STREQ compares the text; comparing the two pointers would say nothing.
    EXPECT_STREQ(dataSend2(), "No commL.dll");
    EXPECT_EQ(resultado(), QStringLiteral("No commL.dll"));
    EXPECT_TRUE(lineasDe(almacen(1)).isEmpty());

    // The library stays loaded while the module appears in the working folder, and the next call
    // must find it. The earlier failure therefore may not be remembered.
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/libcommL.so"), QStringLiteral("libcommL.so")));
    EXPECT_STREQ(dataSend2(), "OK");
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
}

TEST_F(BasculasTest, QuienHablaSinFinDeLineaSeCortaASuPlazo)
{
    const Simulador buena(almacen(1));
    const Simulador charlatana(almacen(2), {QStringLiteral("--chatter")});
    // The chattering scale is listed first, so the good one receives its article only if the
    // endless talk does not hold up the rest of the send.
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), {charlatana.direccion(), buena.direccion()}, false);
    articulos({linea("M", "00001", "UNO")});
    EXPECT_EQ(biblioteca_.DataSend2(), charlatana.direccion());
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
}

TEST_F(BasculasTest, UnArchivoDeBasculasSinBasculasUtilesNuncaDiceOk)
{
    // A missing file is said with the system's words for it.
    const QByteArray falta =
        QByteArray("No se pudo leer dibalscopScales.ini: ") + TextoDelSistema(ENOENT).toLocal8Bit();
    // An absent content means that no file is written. The garbage bytes contain a zero, so their
    // length of 13 is given explicitly; otherwise the array would end at that zero. 40000 is a
    // number above the limit and gets the limit message, while the twenty-digit value fits no
    // integer and is reported like text that is no number.
    const std::pair<std::optional<QByteArray>, const char*> casos[] = {
        {std::nullopt, falta.constData()},
        {QByteArray("\x01\xff garbage \x00\x02", 13), "dibalscopScales.ini no lista basculas (scales=)"},
        {"[config]\r\nscales=0\r\n", "dibalscopScales.ini no lista basculas (scales=0)"},
        {"[config]\r\nscales=-3\r\n", "dibalscopScales.ini no lista basculas (scales=-3)"},
        {"[config]\r\nscales=2x\r\n", "dibalscopScales.ini no lista basculas (scales=2x)"},
        {"[config]\r\nscales=40000\r\n", "dibalscopScales.ini lista 40000 basculas; el maximo es 999"},
        {"[config]\r\nscales=99999999999999999999\r\n",
         "dibalscopScales.ini no lista basculas (scales=99999999999999999999)"},
    };
    articulos({linea("M", "00001", "UNO")});
    for (const auto& [contenido, primeraLinea] : casos) {
        // Removing the previous case's file keeps it from serving the case that needs none.
        QFile::remove(QStringLiteral("dibalscopScales.ini"));
        if (contenido) {
            // The file object ends with this block, which flushes and closes it before the library
            // reads it.
            QFile f(QStringLiteral("dibalscopScales.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*contenido);
        }
        EXPECT_EQ(biblioteca_.DataSend2(), QString::fromLatin1(primeraLinea));
        EXPECT_EQ(resultado(), QString::fromLatin1(primeraLinea));
    }
}

TEST_F(BasculasTest, EntradasMalasSeNombranSinContactarYLasDemasReciben)
{
    const Simulador buena(almacen(1));
    const Simulador otra(almacen(2));
    // A port past 65535 must not wrap round onto another scale's port.
    const QString puertoEnvuelto = QString::number(65536 + otra.direccion().section(u':', 1).toInt());
    QFile f(QStringLiteral("dibalscopScales.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five scales are announced, but only the first entry is usable: the second has the oversized
    // port, the third has no section at all, the fourth has no address and the fifth has port 0.
    f.write(QStringLiteral("[config]\r\nscales=5\r\n"
                           "[scale01]\r\nIpAddress=127.0.0.1\r\nRxPort=%1\r\n"
                           "[scale02]\r\nIpAddress=127.0.0.1\r\nRxPort=%2\r\n"
                           "[scale04]\r\nIpAddress=\r\nRxPort=3000\r\n"
                           "[scale05]\r\nIpAddress=127.0.0.1\r\nRxPort=0\r\n")
                .arg(buena.direccion().section(u':', 1), puertoEnvuelto)
                .toLatin1());
    // Closing here flushes the text to disk before DataSend2 opens the file by name.
    f.close();
    articulos({linea("M", "00001", "UNO")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("scale02 (puerto no valido: ") + puertoEnvuelto +
                                           QStringLiteral("), scale03 (sin seccion), scale04 (sin direccion), "
                                                          "scale05 (puerto no valido: 0)"));
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
    // An empty table here shows that the oversized port was refused and not shortened.
    EXPECT_TRUE(lineasDe(almacen(2)).isEmpty());
}

TEST_F(BasculasTest, UnaBasculaPorNombreSeBuscaYUnNombreQueNoExisteSeNombra)
{
    const Simulador buena(almacen(1));
    // Both entries use the same port, where a scale is listening, so only the name decides which
    // one succeeds.
    const QString puerto = buena.direccion().section(u':', 1);
    // "localhost" is in every machine's hosts file; ".invalid" never resolves.
    const QStringList direcciones = {QStringLiteral("localhost:") + puerto,
                                     QStringLiteral("bascula-apagada.invalid:") + puerto};
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), direcciones, false);
    articulos({linea("M", "00001", "UNO")});
    EXPECT_EQ(biblioteca_.DataSend2(), QStringLiteral("bascula-apagada.invalid:") + puerto);
    EXPECT_EQ(lineasDe(almacen(1)), QStringList{linea("M", "00001", "UNO")});
    const std::optional<QStringList> lineas =
        LeeLineasResultados(QStringLiteral("dibalscopResults.Txt"), CodigoDePrueba());
    ASSERT_TRUE(lineas);
    const std::vector<ResultadoBascula> porBascula = ResultadosPorBascula(*lineas, direcciones);
    ASSERT_EQ(porBascula.size(), 2U);
    EXPECT_EQ(porBascula[0].estado, EstadoBascula::Ok);
    EXPECT_EQ(porBascula[1].estado, EstadoBascula::Rechazada);
    // Only the start is compared, because what follows the colon is the resolver's own wording.
    EXPECT_TRUE(porBascula[1].detalle.startsWith(QStringLiteral("no se encontro bascula-apagada.invalid: ")))
        << porBascula[1].detalle.toStdString();
}

TEST_F(BasculasTest, MuchasBasculasSeEnvianDeATreintaYDos)
{
    Simulador atascada(almacen(1), {QStringLiteral("--stall")});
    // All forty entries name one stalled scale, so a single simulator sees every connection and
    // its maximum shows how many sends were open together.
    const QStringList direcciones(40, atascada.direccion());
    EscribeArchivoBasculas(QStringLiteral("dibalscopScales.ini"), direcciones, false);
    articulos({linea("M", "00001", "UNO")});
    EXPECT_EQ(biblioteca_.DataSend2(), direcciones.join(QStringLiteral(", ")));
    // With 40 entries the first 32 fill the limit and the other 8 have to wait; a higher maximum
    // would mean that the limit was not kept.
    EXPECT_EQ(atascada.maximoAbiertas(), 32);
}
