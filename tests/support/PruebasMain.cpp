// The main of every test program: the process's setup that the programs' own entry points do, then
// the tests.

#include "platform/LocaleUtf8.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    zelvanto::AseguraCaracteresUtf8();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
