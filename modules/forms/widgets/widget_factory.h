#pragma once

#include <new>

#include "core/status.h"

namespace velka {

// Makes a widget whose constructor records a failure in its construction
// status: -2 with nothing handed out when the allocation or the
// construction failed.
template <typename Made, typename Handed, typename... Arguments>
[[nodiscard]] int CreateConstructedWidget(Handed*& out, Arguments... arguments) {
    out = nullptr;
    auto* widget = new (std::nothrow) Made(arguments...);
    if (!widget) return kStatusOutOfMemory;
    if (widget->GetConstructionStatus() < 0) {
        delete widget;
        return kStatusOutOfMemory;
    }
    out = widget;
    return kStatusOk;
}

}  // namespace velka
