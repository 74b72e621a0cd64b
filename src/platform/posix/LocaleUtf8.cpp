#include "platform/LocaleUtf8.h"

#include <langinfo.h>
#include <clocale>
#include <cstring>

namespace zelvanto {

void AseguraCaracteresUtf8()
{
    if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) {
        // Called by the entry points before any thread exists.
        std::setlocale(LC_CTYPE, "C.UTF-8");  // NOLINT(concurrency-mt-unsafe)
    }
}

}  // namespace zelvanto
