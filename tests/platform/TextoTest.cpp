/*
 * One table of inputs drives both functions: SinBlancos has to drop spaces, CR and LF but keep
 * tabs, and EsVacio has to agree with whether that reduced text is empty.
 */
#include "platform/Texto.h"

#include <gtest/gtest.h>

using namespace zelvanto;

TEST(Texto, SinBlancosQuitaBlancosYSaltosYEsVacioLoUsa)
{
    struct Caso {
        QString entrada;
        QString esperado;
    };
    const Caso casos[] = {
        {QStringLiteral(" DVQ_ SYNC\r\n_USER \n"), QStringLiteral("DVQ_SYNC_USER")},
        {QStringLiteral("\t tab"), QStringLiteral("\ttab")},  // only blanks, CR and LF go
        {QStringLiteral(" \r\n "), QString()},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SinBlancos(c.entrada), c.esperado) << c.entrada.toStdString();
        // A null input and one of blanks and line ends alone both have to count as empty.
        EXPECT_EQ(EsVacio(c.entrada), c.esperado.isEmpty()) << c.entrada.toStdString();
    }
}
