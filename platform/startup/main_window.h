#pragma once

#include "platform/host/host_types.h"

namespace velka {

// The window procedure of class "Velka": the hidden main window. It runs the
// two start-up stages while it is created, opens the first page on the start
// message, takes URLs from a second start, the connection manager's notices
// and core messages sent to it, and ends the run when it is destroyed.
host::LResult MainWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam);

}  // namespace velka
