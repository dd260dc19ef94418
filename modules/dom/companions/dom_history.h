#pragma once

#include "dom/object/dom_function.h"

namespace velka {

class DomWindow;

// The window history as scripts see it: current (the holder's address),
// length (the entries before the current one), and moves by a number of
// entries that happen once the script is done.
class DomHistory : public DomObject {
public:
    explicit DomHistory(DomWindow* window) : window_(window) {}

    bool IsOfType(int32_t type) override { return type == kDomHistory || DomObject::IsOfType(type); }
    // Binds a history of the window in its runtime; 0 or -2.
    [[nodiscard]] static int Create(DomWindow* window, DomHistory*& out);

    int GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    int PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) override;
    DomWindow* Window() const { return window_; }

private:
    DomWindow* window_;
};

// The methods of the History prototype (back, forward, go), which the
// window's back and forward share (their receiver may be a window).
extern const DomValuedMethodRow kHistoryMethods[];
[[nodiscard]] unsigned DomMoveInHistory(DomObject* self, HostValue* arguments, int32_t count, HostValue* result,
                                        ScriptGlobalContext* runtime, int32_t step);

}  // namespace velka
