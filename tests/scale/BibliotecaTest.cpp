// The scale library as the program loads it, from beside the program, in this process or in its
// host, and its module speaking to simulated scales over the network: each scale's outcome comes
// back, whatever the others did.

#include "config/ArchivoBasculas.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/ResultadosBasculas.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Procesos.h"

#include "platform/BibliotecaDinamica.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

class BibliotecaBasculaTest : public testing::TestWithParam<LugarBiblioteca> {};

TEST_P(BibliotecaBasculaTest, CadaBasculaRecibeODiceQueNo)
{
    const CarpetaPrueba carpeta;
    const Simulador arriba(carpeta.ruta(QStringLiteral("arriba.txt")));
    const Simulador apagada(carpeta.ruta(QStringLiteral("apagada.txt")), {QStringLiteral("--refuse")});
    const QString basculas = carpeta.ruta(QStringLiteral("basculas.ini"));
    const QString articulos = carpeta.ruta(QStringLiteral("articulos.txt"));
    const QString resultados = carpeta.ruta(QStringLiteral("resultados.txt"));
    EscribeEntradasBasculas(
        basculas,
        {{QStringLiteral("scale01"), QStringLiteral("127.0.0.1"), QString::number(arriba.puerto())},
         {QStringLiteral("scale02"), QStringLiteral("127.0.0.1"), QString::number(apagada.puerto())},
         {QStringLiteral("scale03"), QString(), QStringLiteral("3001")}},
        CodigoDePrueba());
    GuardaLineas(articulos,
                 {QStringLiteral("M|00001|0|10|UNO|UNO|0|1|0|0|0|10|01/03/2026|01/03/2026|200|AACCCCCCEEEEEE"),
                  QStringLiteral("M|00002|0|12|DOS|DOS|0|1|0|0|0|10|01/03/2026|01/03/2026|200|AACCCCCCEEEEEE")},
                 CodigoDePrueba());

    Dibalscop biblioteca(GetParam());
    ASSERT_TRUE(biblioteca.admiteEnvioPorBascula());
    EXPECT_EQ(biblioteca.anfitrion().isEmpty(), GetParam() == LugarBiblioteca::SegunSusBits);
    const QString primera = biblioteca.DataSendFiles(basculas, articulos, resultados);
    const std::optional<QStringList> lineas = LeeLineasResultados(resultados, CodigoDePrueba());
    ASSERT_TRUE(lineas.has_value());
    const std::vector<ResultadoBascula> r =
        ResultadosPorBascula(*lineas, DireccionesArchivoBasculas(basculas, CodigoDePrueba()));
    ASSERT_EQ(r.size(), 3U) << lineas->join(u'\n').toStdString();
    EXPECT_EQ(r[0].estado, EstadoBascula::Ok);
    EXPECT_EQ(r[0].articulos, 2);
    EXPECT_EQ(r[1].estado, EstadoBascula::Rechazada) << r[1].detalle.toStdString();
    EXPECT_NE(r[2].estado, EstadoBascula::Ok);
    EXPECT_FALSE(r[2].detalle.isEmpty());
    // The first line names the scales that failed, and only those.
    EXPECT_TRUE(primera.contains(apagada.direccion())) << primera.toStdString();
    EXPECT_FALSE(primera.contains(arriba.direccion())) << primera.toStdString();
    // The scale's own table holds what it was sent.
    EXPECT_EQ(Contenido(carpeta.ruta(QStringLiteral("arriba.txt"))).count('\n'), 2);

    // An empty items file asks what each scale holds and sends nothing.
    GuardaLineas(articulos, {}, CodigoDePrueba());
    biblioteca.DataSendFiles(basculas, articulos, resultados);
    const std::vector<ResultadoBascula> sondeo = ResultadosPorBascula(
        *LeeLineasResultados(resultados, CodigoDePrueba()), DireccionesArchivoBasculas(basculas, CodigoDePrueba()));
    ASSERT_EQ(sondeo.size(), 3U);
    EXPECT_EQ(sondeo[0].articulos, 2);
}

INSTANTIATE_TEST_SUITE_P(Lugares, BibliotecaBasculaTest,
                         testing::Values(LugarBiblioteca::SegunSusBits, LugarBiblioteca::Aparte),
                         [](const testing::TestParamInfo<LugarBiblioteca>& i) {
                             return i.param == LugarBiblioteca::Aparte ? "EnSuAnfitrion" : "EnEsteProceso";
                         });

// What decides where the library runs: our own library has this program's bits; a DLL for i386
// has 32; a file that is no library, none.
TEST(BibliotecaBascula, LosBitsDeUnaLibreria)
{
    EXPECT_EQ(BitsDeBiblioteca(kBin + u'/' + NombreDeBiblioteca(QStringLiteral("Dibalscop"))), kBitsDeEstePrograma);
    const CarpetaPrueba carpeta;
    QByteArray dll(0x100, '\0');
    dll.replace(0, 2, "MZ");
    dll[0x3C] = 0x40;
    dll.replace(0x40, 4, QByteArray("PE\0\0", 4));
    dll[0x44] = '\x4c';
    dll[0x45] = '\x01';
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        int bits;
    };
    for (const Caso& caso : {Caso{"i386", dll, 32}, Caso{"texto", "no soy una librería", 0},
                             Caso{"MZ sin PE", dll.left(0x40), 0}, Caso{"vacío", QByteArray(), 0}}) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = carpeta.ruta(QString::fromUtf8(caso.nombre));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.bytes);
        f.close();
        EXPECT_EQ(BitsDeBiblioteca(ruta), caso.bits);
    }
    EXPECT_EQ(BitsDeBiblioteca(carpeta.ruta(QStringLiteral("no-existe"))), 0);
}
