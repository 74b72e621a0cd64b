/*
 * Checks the conversion between Unicode text and the single-byte code page named in the
 * constructor: codifica gives the bytes, decodifica the text, and a name it cannot serve makes the
 * constructor throw.
 */
#include "platform/CodigoAnsi.h"

#include <gtest/gtest.h>

using namespace zelvanto;

TEST(CodigoAnsi, Windows1252ConAcentosEuroYSustitucion)
{
    const CodigoAnsi cp(QStringLiteral("WINDOWS-1252"));
    // The literal is split because a \x escape takes in every hex digit that follows: "\xF1eja"
    // would read the e as part of the number.
    EXPECT_EQ(cp.codifica(QStringLiteral("Báscula Añeja")), QByteArray("B\xE1scula A\xF1"
                                                                       "eja"));
    EXPECT_EQ(cp.codifica(QStringLiteral("€ñ")), QByteArray("\x80\xF1"));
    // Characters outside the page become "?", one per character, also outside the BMP.
    EXPECT_EQ(cp.codifica(QStringLiteral("a€Ωb😀c")), QByteArray("a\x80?b?c"));
    EXPECT_EQ(cp.decodifica(QByteArray("B\xE1scula A\xF1"
                                       "eja")),
              QStringLiteral("Báscula Añeja"));
}

TEST(CodigoAnsi, CadaByteIdaYVuelta)
{
    const CodigoAnsi cp(QStringLiteral("WINDOWS-1252"));
    QByteArray todos;
    for (int b = 0; b < 256; ++b) {
        todos.append(static_cast<char>(b));
    }
    const QString texto = cp.decodifica(todos);
    // One character per byte, the zero byte included, so positions in text and bytes agree.
    EXPECT_EQ(texto.size(), 256);
    EXPECT_EQ(cp.codifica(texto), todos);
    EXPECT_EQ(texto.at(0x81), QChar(0x81));  // undefined in 1252: kept as its own code point
}

TEST(CodigoAnsi, OtraPaginaYNombresInvalidos)
{
    const CodigoAnsi latin9(QStringLiteral("ISO-8859-15"));
    // The euro is A4 here but 80 in Windows-1252, which proves the page name is honoured.
    EXPECT_EQ(latin9.codifica(QStringLiteral("€")), QByteArray("\xA4"));
    EXPECT_THROW(CodigoAnsi(QStringLiteral("NO-EXISTE")), std::runtime_error);
    EXPECT_THROW(CodigoAnsi(QStringLiteral("UTF-8")), std::runtime_error);
}
