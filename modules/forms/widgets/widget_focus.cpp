// The focus target face of a widget.

#include "forms/widgets/focus_walk.h"
#include "forms/widgets/widget.h"
#include "platform/input/focused_widget.h"
#include "platform/input/input_router.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

// Null both when nothing holds the focus and when the holder is not a Widget, so callers must test
// the result.
Widget* GetFocusedWidgetObject() {
    return dynamic_cast<Widget*>(GetFocusedWidget());
}

// The call can also name another widget as the target, so only the one that gains the focus itself
// completes the running composition and repaints; the base class is told in either case.
void Widget::OnFocusGained(FocusTarget* new_focus, FocusTarget* old_focus, int reason) {
    if (new_focus == this) {
        ViewWindow* view = device_ ? device_->GetViewWindow() : nullptr;
        if (view) view->CompleteComposition();
        Invalidate();
    }
    FocusTarget::OnFocusGained(new_focus, old_focus, reason);
}

void Widget::OnFocusLost(FocusTarget* new_focus, FocusTarget* old_focus, int reason) {
    if (old_focus == this) {
        ViewWindow* view = device_ ? device_->GetViewWindow() : nullptr;
        if (view) view->CompleteComposition();
        Invalidate();
    }
    FocusTarget::OnFocusLost(new_focus, old_focus, reason);
}

int Widget::AcceptsFocus(int) {
    return IsShown() && IsEnabled() ? 1 : 0;
}

// Each child that is a page widget repeats this for its own children, so the context reaches down
// until a widget that is not one.
void Widget::SetParentContext(FocusTarget* parent) {
    FocusTarget::SetParentContext(parent);
    if (!IsPageWidget()) return;
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->SetParentContext(this);
}

void Widget::RestoreFocus(int reason) {
    // The successor is looked up first because the router takes it along with this widget.
    Widget* next = FindNextFocusable(container_, this, true);
    if (GlobalInputRouter) GlobalInputRouter->RestoreFocus(this, next, reason);
}

}  // namespace velka
