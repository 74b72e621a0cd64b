/*
 * Hands out the client library's master interface and the utility interface reached through it.
 */
#include "db/Fb.h"

namespace zelvanto::fb {

Firebird::IMaster* master()
{
    return Firebird::fb_get_master_interface();
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

}  // namespace zelvanto::fb
