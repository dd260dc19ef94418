/*
 * Ties an input-method composition to one widget from beginning to end. The beginning stores the
 * focused widget; update, commit and end use that stored pointer without asking for the focus
 * holder again. Rectangles the widget answers with go through ToScreen into the caller's record,
 * which is zeroed when no widget is composing.
 */
#include "forms/widgets/widget_ime_listener.h"

#include "forms/widgets/widget.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

ImeCaretRecord* Fill(ImeCaretRecord* caret, const PlatformRect& rect) {
    if (!caret) return caret;
    *caret = ImeCaretRecord{rect.x, rect.y, rect.width, rect.height, 0};
    return caret;
}

}  // namespace

PlatformRect WidgetImeListener::ToScreen(const Widget* widget, const PlatformRect& rect) {
    PlatformRect place = widget->GetRect(true);
    int x = rect.x + place.x;
    int y = rect.y + place.y;
    DrawingDevice* device = widget->GetDevice();
    int zoom = device ? device->GetZoom() : 100;
    PlatformRect screen{x, y, rect.width, rect.height};
    if (zoom != 100) {
        // Edges, not sizes, are scaled.
        screen.x = x * zoom / 100;
        screen.y = y * zoom / 100;
        // At zoom 125, x 3 and width 3 give edges 3 and 7, so width 4; scaling the width alone
        // would give 3 and leave a gap before a neighbour starting at 6.
        screen.width = zoom * (x + rect.width) / 100 - screen.x;
        screen.height = zoom * (y + rect.height) / 100 - screen.y;
    }
    if (ViewWindow* view = device ? device->GetViewWindow() : nullptr) {
        PlatformPoint origin = view->ClientToScreen({0, 0});
        screen.x += origin.x;
        screen.y += origin.y;
    }
    return screen;
}

ImeCaretRecord* WidgetImeListener::BeginComposition(ImeCaretRecord* caret, ImeCompositionText* composition) {
    composing_ = GetFocusedWidgetObject();
    if (!composing_) return Fill(caret, {});
    return Fill(caret, ToScreen(composing_, composing_->GetFocusedImeCaretRect(composition)));
}

ImeCaretRecord* WidgetImeListener::UpdateComposition(ImeCaretRecord* caret) {
    if (!composing_) return Fill(caret, {});
    return Fill(caret, ToScreen(composing_, composing_->GetFocusedImeCompositionRect()));
}

void WidgetImeListener::CommitComposition() {
    if (composing_) composing_->NotifyFocusedImeResult();
}

void WidgetImeListener::EndComposition(int cancelled) {
    Widget* widget = composing_;
    // Cleared before the notification, so a call back into the listener from there finds no
    // composition running.
    composing_ = nullptr;
    if (widget) widget->NotifyFocusedImeEnd(cancelled != 0);
}

}  // namespace velka
