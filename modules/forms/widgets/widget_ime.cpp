// Input-method calls of a widget tree: each reaches the widget that holds
// the focus, through the children on the focused chain.

#include "forms/widgets/widget.h"

namespace velka {

namespace {

// The first visible child that holds the focus itself or through a
// descendant; null when none does.
Widget* FocusedChild(const Widget* widget) {
    for (Widget* child = widget->FirstChild(); child; child = child->NextSibling())
        if (child->IsVisible() && child->IsFocused(true)) return child;
    return nullptr;
}

}  // namespace

int Widget::FindText(const char16_t*, int, bool, bool, bool, int, bool) {
    return 0;
}

PlatformRect Widget::GetFocusedImeCaretRect(ImeCompositionText* composition) {
    if (IsFocused(false)) return GetImeCaretRect(composition);
    if (Widget* child = FocusedChild(this)) return child->GetFocusedImeCaretRect(composition);
    return GetImeCaretRect(composition);
}

PlatformRect Widget::GetFocusedImeCompositionRect() {
    if (IsFocused(false)) return GetImeCompositionRect();
    if (Widget* child = FocusedChild(this)) return child->GetFocusedImeCompositionRect();
    return GetImeCompositionRect();
}

void Widget::NotifyFocusedImeResult() {
    if (IsFocused(false)) return OnImeResult();
    if (Widget* child = FocusedChild(this)) return child->NotifyFocusedImeResult();
    OnImeResult();
}

void Widget::NotifyFocusedImeEnd(bool cancel) {
    if (IsFocused(false)) return OnImeEnd(cancel);
    if (Widget* child = FocusedChild(this)) return child->NotifyFocusedImeEnd(cancel);
    OnImeEnd(cancel);
}

}  // namespace velka
