#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <string>

#include "platform/host/dialog_box.h"
#include "platform/host/window_system.h"

using DialogStep = std::function<int(host::WindowHandle)>;

// Each time a dialog waits for its user, the next step runs; a step's
// nonzero answer ends the dialog with it. Without steps left the dialog is
// cancelled.
inline void ScriptDialogs(std::vector<DialogStep> steps) {
    auto shared = std::make_shared<std::vector<DialogStep>>(std::move(steps));
    auto index = std::make_shared<std::size_t>(0);
    host::SetDialogAnswerer([shared, index](host::WindowHandle dialog) {
        if (*index >= shared->size()) return 2;
        return (*shared)[(*index)++](dialog);
    });
}

// A key pressed and let go, and text typed, as the user would.
inline void Press(unsigned key) {
    host::WindowSystem::Current()->InjectKey(key, true);
    host::WindowSystem::Current()->InjectKey(key, false);
}

inline void Type(const std::u16string& text) {
    for (char16_t c : text) host::WindowSystem::Current()->InjectChar(c);
}
