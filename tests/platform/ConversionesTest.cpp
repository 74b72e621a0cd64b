/*
 * Pins down which texts EnteroEstricto turns into a qint64 and which it refuses with
 * ErrorConversion.
 */
#include "db/FbError.h"
#include "platform/Conversiones.h"

#include <gtest/gtest.h>

using namespace zelvanto;

TEST(Conversiones, EnteroEstricto)
{
    const std::pair<const char*, qint64> buenos[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"  17", 17}, {"007", 7}};
    for (const auto& [texto, valor] : buenos) {
        EXPECT_EQ(EnteroEstricto(QString::fromUtf8(texto)), valor) << texto;
    }
    // Leading blanks pass but trailing ones do not, and twenty nines exceed 9223372036854775807,
    // so they throw instead of wrapping.
    for (const char* malo : {"", " ", "12 ", "1.5", "12A", "abc", "1 2", "99999999999999999999"}) {
        EXPECT_THROW(EnteroEstricto(QString::fromUtf8(malo)), ErrorConversion) << malo;
    }
}
