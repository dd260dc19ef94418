/*
 * Links focus targets into a tree by parent pointers and passes focus requests on to the global
 * input router, which holds the focus itself. The router calls are guarded, so without a router
 * the requests do nothing and no target counts as focused.
 */
#include "platform/input/focus_target.h"

#include "platform/input/input_router.h"

namespace velka {

FocusTarget::~FocusTarget() {
    // Derived parts are already destroyed here, so virtual calls on this object reach the
    // FocusTarget versions; a subclass that needs OnFocus(false) must release the focus in its own
    // destructor.
    if (GlobalInputRouter) GlobalInputRouter->OnContextReleased(this, kFocusReasonRelease);
}

int FocusTarget::OnUserAction(UserAction*) {
    return 0;
}

void FocusTarget::OnFocusGained(FocusTarget* new_focus, FocusTarget*, int reason) {
    if (new_focus == this) OnFocus(true, reason);
}

void FocusTarget::OnFocusLost(FocusTarget*, FocusTarget* old_focus, int reason) {
    if (old_focus == this) OnFocus(false, reason);
}

int FocusTarget::AcceptsFocus(int) {
    return 1;
}

void FocusTarget::SetParentContext(FocusTarget* parent) {
    // The release comes first because the router climbs the old parent links to clear remembered
    // children and to find a new focus.
    if (GlobalInputRouter) GlobalInputRouter->OnContextReleased(this, kFocusReasonRelease);
    parent_ = parent;
}

bool FocusTarget::IsAncestorOf(const FocusTarget* other) const {
    for (const FocusTarget* target = other; target; target = target->GetParentContext())
        if (target == this) return true;
    return false;
}

bool FocusTarget::IsDescendantOf(const FocusTarget* other) const {
    return other && other->IsAncestorOf(this);
}

void FocusTarget::SetFocus(int reason) {
    if (GlobalInputRouter) GlobalInputRouter->SetKeyboardFocus(this, reason);
}

void FocusTarget::RestoreFocus(int reason) {
    if (GlobalInputRouter) GlobalInputRouter->RestoreFocus(this, nullptr, reason);
}

void FocusTarget::ReleaseFocus(int reason) {
    if (GlobalInputRouter) GlobalInputRouter->OnContextReleased(this, reason);
}

void FocusTarget::OnFocus(bool, int) {}

bool FocusTarget::IsFocused(bool include_descendants) const {
    FocusTarget* focused = GlobalInputRouter ? GlobalInputRouter->GetFocusedTarget() : nullptr;
    if (!focused) return false;
    return include_descendants ? IsAncestorOf(focused) : focused == this;
}

}  // namespace velka
