#pragma once

#include <cstdint>

#include "dom/object/dom_function.h"

namespace velka {

// The listener methods of nodes and of the window (which registers its
// listeners with the document node), and dispatchEvent.
enum DomEventTargetMethod : int32_t {
    kAddEventListener = 0,
    kRemoveEventListener = 1,
    kAttachEvent = 2,
    kDetachEvent = 3,
    kDispatchEvent = 4,
};

[[nodiscard]] unsigned DomCallEventTargetMethod(DomObject* self, HostValue* arguments, int32_t count,
                                                HostValue* result, ScriptGlobalContext* runtime, int32_t method);

}  // namespace velka
