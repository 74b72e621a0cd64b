#pragma once

#include <QtGlobal>

namespace zelvanto {

// Whether a process with this id runs on this machine.
bool ProcesoVivo(qint64 pid);

}  // namespace zelvanto
