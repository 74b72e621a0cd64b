#include "platform/LocaleUtf8.h"

namespace zelvanto {

// Nothing to set: Windows' own calls take UTF-16, Qt's too, and the Firebird client is told that
// database paths are UTF-8 when it opens them, whatever the C runtime's character type.
void AseguraCaracteresUtf8() {}

}  // namespace zelvanto
