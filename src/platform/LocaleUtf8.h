#pragma once

namespace zelvanto {

// Sets the process's character type to UTF-8 when the locale gives another (a service started
// without LANG runs under C). Qt takes file names as UTF-8 whatever the locale; the Firebird
// client converts database paths through the process's character type, and then agrees with it,
// so a company named "COMPAÑÍA" opens under any locale. Only the character type changes. Each
// program's entry point calls it right after making its Qt application object (which sets the
// locale from the environment), before any thread and before the Firebird client is used.
void AseguraCaracteresUtf8();

}  // namespace zelvanto
