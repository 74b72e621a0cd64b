/*
 * Checks how ResultadosPorBascula turns the lines written by a scale library into one result per
 * scale. When the lines after the first read as tab-separated results, they alone decide the
 * outcome. Otherwise the first line is held against the list of addresses sent to, and a result is
 * derived for each address. Each case pairs the input lines with the exact vector expected, and a
 * single parameterised test runs them all.
 */
#include "dispatch/ResultadosBasculas.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelvanto;

namespace {

// The third address has another port, so a derived result that took its port from anywhere but its
// own address would fail. Derived results are expected in this order.
const QStringList kDirecciones = {QStringLiteral("10.0.0.1:3000"), QStringLiteral("10.0.0.2:3000"),
                                  QStringLiteral("10.0.0.3:3001")};

// Expected result for a scale that has its own line. articulos is empty unless the line reports OK
// with a count, while ms is present even on failures.
ResultadoBascula Dicha(const char* entrada, const char* ip, int puerto, EstadoBascula estado,
                       std::optional<qint64> articulos, qint64 ms, const char* detalle = "")
{
    return {QString::fromLatin1(entrada), QString::fromLatin1(ip), puerto, estado, articulos, ms,
            QString::fromLatin1(detalle)};
}

// Expected result worked out from an address alone: it gives only ip and port, so the entry name,
// article count and time stay empty.
ResultadoBascula Derivada(const char* ip, int puerto, EstadoBascula estado, const char* detalle = "")
{
    return {QString(),    QString::fromLatin1(ip),     puerto, estado, std::nullopt,
            std::nullopt, QString::fromLatin1(detalle)};
}

// nombre becomes the gtest case name, so it must be unique and hold only letters, digits or
// underscores.
struct Caso {
    const char* nombre;
    QStringList lineas;
    // Compared in order and in full; an empty vector means that no scale gets a result at all.
    std::vector<ResultadoBascula> esperado;
};

class ResultadosPorBasculaTest : public testing::TestWithParam<Caso> {};

// A first line that names only the second address: the first and third are then derived as Ok.
const QString kFallaDos = QStringLiteral("10.0.0.2:3000");

}  // namespace

TEST_P(ResultadosPorBasculaTest, LasLineasDeLaBibliotecaOLaPrimeraLinea)
{
    EXPECT_EQ(ResultadosPorBascula(GetParam().lineas, kDirecciones), GetParam().esperado);
}

// In the first case the results follow the library's lines, not kDirecciones: scale03 comes back
// with no ip and port 0, and the trailing empty line is ignored. One bad line discards all the
// later ones: port 70000 is above 65535, and an OK without its count does not read either, so both
// cases fall back to the first line's "OK" and give three derived results.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResultadosPorBasculaTest,
    testing::Values(
        Caso{"LineasDeLaBiblioteca",
             {kFallaDos + QStringLiteral(", scale03 (puerto no valido: x)"),
              QStringLiteral("scale01\t10.0.0.1\t3000\tOK\t5012\t842"),
              QStringLiteral("scale02\t10.0.0.2\t3000\tSIN_RESPUESTA\tla bascula no respondio a tiempo\t15003"),
              QStringLiteral("scale03\t\t0\tNO_VALIDA\tpuerto no valido: x\t0"), QString()},
             {Dicha("scale01", "10.0.0.1", 3000, EstadoBascula::Ok, 5012, 842),
              Dicha("scale02", "10.0.0.2", 3000, EstadoBascula::SinRespuesta, std::nullopt, 15003,
                    "la bascula no respondio a tiempo"),
              Dicha("scale03", "", 0, EstadoBascula::NoValida, std::nullopt, 0, "puerto no valido: x")}},
        // A library that writes the first line alone.
        Caso{"SoloOk",
             {QStringLiteral("OK")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Ok), Derivada("10.0.0.2", 3000, EstadoBascula::Ok),
              Derivada("10.0.0.3", 3001, EstadoBascula::Ok)}},
        Caso{"SoloLasQueFallaron",
             {QStringLiteral("10.0.0.2:3000, 10.0.0.3:3001")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Ok),
              Derivada("10.0.0.2", 3000, EstadoBascula::Fallida, "10.0.0.2:3000, 10.0.0.3:3001"),
              Derivada("10.0.0.3", 3001, EstadoBascula::Fallida, "10.0.0.2:3000, 10.0.0.3:3001")}},
        // Later lines that do not read: the first line alone counts.
        Caso{"BasuraDespues",
             {kFallaDos, QStringLiteral("scale01\t10.0.0.1\t3000\tOK\t5012\t842"), QStringLiteral("hola")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Ok),
              Derivada("10.0.0.2", 3000, EstadoBascula::Fallida, "10.0.0.2:3000"),
              Derivada("10.0.0.3", 3001, EstadoBascula::Ok)}},
        Caso{"PuertoMalo",
             {QStringLiteral("OK"), QStringLiteral("scale01\t10.0.0.1\t70000\tOK\t5\t8")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Ok), Derivada("10.0.0.2", 3000, EstadoBascula::Ok),
              Derivada("10.0.0.3", 3001, EstadoBascula::Ok)}},
        Caso{"OkSinCuenta",
             {QStringLiteral("OK"), QStringLiteral("scale01\t10.0.0.1\t3000\tOK\t\t8")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Ok), Derivada("10.0.0.2", 3000, EstadoBascula::Ok),
              Derivada("10.0.0.3", 3001, EstadoBascula::Ok)}},
        // A text that names none of the scales (the scale list could not be read): none received.
        Caso{"NoNombraNinguna",
             {QStringLiteral("No se pudo leer dibalscopScales.ini")},
             {Derivada("10.0.0.1", 3000, EstadoBascula::Fallida, "No se pudo leer dibalscopScales.ini"),
              Derivada("10.0.0.2", 3000, EstadoBascula::Fallida, "No se pudo leer dibalscopScales.ini"),
              Derivada("10.0.0.3", 3001, EstadoBascula::Fallida, "No se pudo leer dibalscopScales.ini")}},
        // Nothing was sent.
        Caso{"NadaEnviado", {QString()}, {}}, Caso{"SinArchivo", {}, {}},
        Caso{"SinModulo", {QStringLiteral("No commL.dll")}, {}}),
    [](const testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });
