#include "platform/LocaleUtf8.h"

#include <langinfo.h>
#include <clocale>
#include <cstring>

namespace zelvanto {

void AseguraCaracteresUtf8()
{
    if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

}  // namespace zelvanto
