#include "platform/LocaleUtf8.h"

#include <langinfo.h>
#include <clocale>
#include <cstring>

namespace zelvanto {

void AseguraCaracteresUtf8()
{
    if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) {
        // Once, before the Firebird client is first used.
        std::setlocale(LC_CTYPE, "C.UTF-8");  // NOLINT(concurrency-mt-unsafe)
    }
}

}  // namespace zelvanto
