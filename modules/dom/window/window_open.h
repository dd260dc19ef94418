#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

class DomWindow;
class ScriptGlobalContext;
class WindowUiRequest;

// window.open (url, name, features, replace) called on the window: a frame
// of the window or a browser window found by name is navigated (under the
// navigation access check) and its window returned; otherwise the user
// interface is asked for a new window, which is made, named and loaded;
// null when opening is refused (a popup no user action asked for, with
// "Ignore Unrequested Popups" set). A call status.
[[nodiscard]] unsigned DomOpenWindow(DomWindow* window, HostValue* arguments, int32_t count, HostValue* result,
                                     ScriptGlobalContext* runtime);
// The end of a call that waited for the user interface's answer.
[[nodiscard]] unsigned DomOpenWindowAnswered(DomWindow* window, WindowUiRequest* request, HostValue* result);

}  // namespace velka
