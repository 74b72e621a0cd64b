#pragma once

namespace zelvanto {

// Unattended, without a window: the start-up load (retried until the company opens), the
// price-change listener, one dispatch cycle per arming of tVenta, until SIGTERM or SIGINT, which
// end it after the running cycle with exit code 0. Exit code 5 when the installed Microsip is not
// supported or a setting of this machine is wrong.
int EjecutaServicio();

}  // namespace zelvanto
