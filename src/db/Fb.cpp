#include "db/Fb.h"

#include "platform/LocaleUtf8.h"

namespace zelvanto::fb {

Firebird::IMaster* master()
{
    // Before the client converts its first path, which it does in the process's character type.
    [[maybe_unused]] static const bool utf8 = (AseguraCaracteresUtf8(), true);
    return Firebird::fb_get_master_interface();
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

}  // namespace zelvanto::fb
