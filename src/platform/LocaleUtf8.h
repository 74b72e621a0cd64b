#pragma once

namespace zelvanto {

// Sets the process's character type to UTF-8 when the locale gives another (a service started
// without LANG runs under C). Qt takes file names as UTF-8 whatever the locale; the Firebird
// client converts database paths through the process's character type, and then agrees with it,
// so a company named "COMPAÑÍA" opens under any locale. Only the character type changes.
void AseguraCaracteresUtf8();

}  // namespace zelvanto
