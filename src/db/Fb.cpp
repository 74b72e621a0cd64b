#include "db/Fb.h"

#include "db/ClienteFirebird.h"

namespace zelvanto::fb {

Firebird::IMaster* master()
{
    return ClienteFirebird::delProceso().master();
}

Firebird::IUtil* util()
{
    return master()->getUtilInterface();
}

}  // namespace zelvanto::fb
