#pragma once

#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"

namespace velka {

// The focus target that holds the input router's focus when it is a widget
// (type 10 to 66), else null.
inline FocusTarget* GetFocusedWidget() {
    FocusTarget* focused = GlobalInputRouter ? GlobalInputRouter->GetFocusedTarget() : nullptr;
    if (!focused) return nullptr;
    int type = focused->GetType();
    return type >= 10 && type <= 66 ? focused : nullptr;
}

}  // namespace velka
