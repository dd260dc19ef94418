#pragma once

#include "platform/host/host_types.h"

namespace host {

// The control classes of the dialog manager: static texts, push buttons,
// one-line edit fields and list boxes. A button press and a list-box
// selection are told to the parent as WM_COMMAND with the control's id
// (notification 0 for a press, 1 for a selection change).
void RegisterControlClasses();
void SetControlId(WindowHandle control, int id);

}  // namespace host
