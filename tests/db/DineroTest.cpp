/*
 * Checks the money type, which counts whole ten-thousandths in a 64-bit integer, and the short
 * decimal text written from a scaled integer. The tables give a raw value with its power-of-ten
 * scale, so 89990000 at -6 is 89.99. Rounding, the 15-digit limit and refused texts are covered
 * here without a database.
 */
#include "db/Dinero.h"
#include "db/FbError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zelvanto;

TEST(Dinero, EscalaYFormaCorta)
{
    struct Caso {
        qint64 valor;
        int escala;
        qint64 diezmilesimos;
        const char* corto;
    };
    // Halves round away from zero: -50 at scale -6 is -0.00005 and becomes -1 ten-thousandth,
    // while -49 becomes 0. Rounding to 15 digits can carry into the whole part: 9999999999999.9999
    // is written 10000000000000.
    const Caso casos[] = {
        {125000, -4, 125000, "12.5"},
        {100000, -4, 100000, "10"},
        {10, 0, 100000, "10"},
        {89990000, -6, 899900, "89.99"},
        {-125, -2, -12500, "-1.25"},
        {123456789, -6, 1234568, "123.4568"},
        {-50, -6, -1, "-0.0001"},
        {0, -4, 0, "0"},
        {-49, -6, 0, "0"},
        // At most 15 significant digits; the whole part is never cut.
        {1234567890123456, -4, 1234567890123456, "123456789012.346"},
        {-1234567890123456, -4, -1234567890123456, "-123456789012.346"},
        {123456789012345, -4, 123456789012345, "12345678901.2345"},
        {99999999999999999, -4, 99999999999999999, "10000000000000"},
        {9223372036854775807, -4, 9223372036854775807, "922337203685478"},
    };
    for (const Caso& c : casos) {
        const Dinero d = Dinero::deEscalado(c.valor, c.escala);
        EXPECT_EQ(d.diezmilesimos(), c.diezmilesimos) << c.valor << " e" << c.escala;
        EXPECT_EQ(d.textoCorto(), QString::fromUtf8(c.corto)) << c.valor << " e" << c.escala;
    }
    // Other scales, as a column's own value is written.
    EXPECT_EQ(DecimalCorto(-5, -2), QStringLiteral("-0.05"));
    EXPECT_EQ(DecimalCorto(1000, -3), QStringLiteral("1"));
    EXPECT_EQ(DecimalCorto(7, 2), QStringLiteral("700"));
    // The smallest qint64 has no positive counterpart, so its sign cannot be dropped by simply
    // negating it.
    EXPECT_EQ(DecimalCorto(std::numeric_limits<qint64>::min(), -18), QStringLiteral("-9.22337203685478"));
    EXPECT_EQ(DecimalCorto(1, -18), QStringLiteral("0.000000000000000001"));
}

TEST(Dinero, DesdeTexto)
{
    EXPECT_EQ(Dinero::deTexto(QStringLiteral("12.5")).diezmilesimos(), 125000);
    EXPECT_EQ(Dinero::deTexto(QStringLiteral(" -0.00005 ")).diezmilesimos(), -1);
    EXPECT_EQ(Dinero::deTexto(QStringLiteral("7")).diezmilesimos(), 70000);
    EXPECT_EQ(Dinero::deTexto(QStringLiteral(".5")).diezmilesimos(), 5000);
    // The fifth decimal is rounded: 922337203685477580.7 ten-thousandths become
    // 922337203685477581.
    EXPECT_EQ(Dinero::deTexto(QStringLiteral("92233720368547.75807")).diezmilesimos(), 922337203685477581);
    // Past what the money type holds: an error, never a wrapped value.
    for (const char* malo : {"", "abc", "1.2.3", "1,5", "-", "99999999999999", "-99999999999999.9"}) {
        // Fourteen nines would still fit in a qint64 as ten-thousandths, yet they are refused: the
        // type's limit is lower than the integer's.
        EXPECT_THROW(Dinero::deTexto(QString::fromUtf8(malo)), ErrorConversion) << malo;
    }
}
