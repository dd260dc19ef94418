// The view window's procedure: painting in bands, characters for a focused
// widget, scroll bars, application commands and input-method composition.

#include <algorithm>

#include "platform/graphics/painter.h"
#include "platform/host/region.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/input/focused_widget.h"
#include "platform/input/input_router.h"
#include "platform/platform_message_queue.h"
#include "platform/windows/ime_listener.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_paint_listener.h"
#include "platform/windows/view_pointer_listener.h"
#include "platform/windows/view_window.h"

namespace velka {

namespace {

// Answer to host::kWmGetDlgCode: it asks a dialog manager to hand every key to the view, so Tab,
// Enter and the arrows are not used up for dialog navigation.
constexpr host::LResult kWantAllKeys = 4;
constexpr int kTypeOneLineEdit = 17;
constexpr int kTypeTextArea = 18;
constexpr int kTypeEditLike = 37;
constexpr int kRepeatedResultAction = 8;

// One composition runs at a time, whichever view it is in.
struct CompositionState {
    // Set between the start and end messages of the input method. OnComposition uses it to tell a
    // running composition from a message that arrives with no start before it.
    bool started = false;
    // True while the listener has an open composition that began after a start message. A message
    // without a start is begun and ended within one OnComposition call and leaves this unset.
    bool composing = false;
    // Cleared when a started composition begins and set by a result message, even an empty one.
    // The end message reads it to tell the listener whether the composition closed without a
    // result.
    bool result_received = false;
    // Whether the composition message before this one came without a start. It stops the
    // repeated-result handling from running for two such messages in a row.
    bool previous_began = false;
    bool caret_created = false;
    ImeCaretRecord caret;
    ImeCompositionText text;
};

CompositionState& Composition() {
    static CompositionState state;
    return state;
}

// The number of characters from the cursor on whose attribute equals the
// cursor character's.
int ClauseLength(const std::vector<std::uint8_t>& attributes, int length, int cursor) {
    // The count is bounded by both the attributes and the text, so a short attribute array is
    // never read past its end. With attributes 1, 2, 2, 3 and cursor 1 the result is 2; a cursor
    // behind the last character gives 0.
    int count = std::min<int>(static_cast<int>(attributes.size()), length);
    if (cursor < 0 || cursor >= count) return 0;
    int end = cursor;
    while (end < count && attributes[end] == attributes[cursor]) ++end;
    return end - cursor;
}

}  // namespace

bool ImeCompositionActive() {
    return Composition().composing;
}

host::LResult ViewWindow::HandleMessage(unsigned message, host::WParam wparam, host::LParam lparam) {
    CompositionState& composition = Composition();
    switch (message) {
        case host::kWmPaint:
            return OnPaintMessage();
        case host::kWmEraseBkgnd:
            // Reports the background as erased, so the system does not fill the window before the
            // bands are painted over it.
            return 1;
        case host::kWmGetDlgCode:
            return kWantAllKeys;
        case host::kWmChar:
            if (GetFocusedWidget() && GlobalInputRouter)
                GlobalInputRouter->OnKeyPress(static_cast<unsigned>(wparam), 0, 1);
            return 0;
        case host::kWmImeControl:
        case host::kWmImeChar:
            // The result text is already taken in OnComposition. Default handling of
            // host::kWmImeChar would send the same characters again as host::kWmChar.
            return 0;
        case host::kWmHScroll:
            // The low word holds the scroll request; the high word can carry a thumb position and
            // is masked off.
            PlatformMessageQueue::OnHorizontalScroll(static_cast<int>(wparam & 0xFFFF), this);
            return 0;
        case host::kWmVScroll:
            PlatformMessageQueue::OnVerticalScroll(static_cast<int>(wparam & 0xFFFF), this);
            return 0;
        case host::kWmImeStartComposition:
            composition.started = true;
            composition.caret_created = true;
            // Returning without the default procedure keeps the system from opening its own
            // composition window over the view.
            return 1;
        case host::kWmImeEndComposition:
            // If an emptied composition string has already closed the composition in
            // OnComposition, composing is false here and the listener is not told a second time.
            if (composition.composing && ime_listener_) ime_listener_->EndComposition(!composition.result_received);
            composition.composing = false;
            composition.started = false;
            composition.caret_created = false;
            return 1;
        case host::kWmImeComposition:
            return OnComposition(lparam);
        case host::kWmImeSetContext:
            // Only a running composition is completed on a context change; otherwise the message
            // goes on to the default procedure below the switch.
            if (!composition.composing) break;
            CompleteComposition();
            return 0;
        case host::kWmAppCommand:
            return OnAppCommand(wparam, lparam);
        case host::kWmMouseMove:
        case host::kWmLButtonDown:
        case host::kWmLButtonUp:
            return OnPointerMessage(message, lparam);
        default:
            break;
    }
    return host::DefWindowProc(window_, message, wparam, lparam);
}

host::LResult ViewWindow::OnAppCommand(host::WParam wparam, host::LParam lparam) {
    // Only the nearest ancestor of this type decides: with bit 0 of its flags set the command is
    // swallowed, otherwise the walk stops and the command goes to the queue, then to the default
    // procedure.
    for (TopLevelWindow* window = parent_window_; window; window = window->GetParentWindow()) {
        if (window->GetType() != kWindowTypeNeverDestroyed) continue;
        if (window->GetFlags() & 1) return 1;
        break;
    }
    if (PlatformMessageQueue::OnAppCommand(lparam)) return 1;
    return host::DefWindowProc(window_, host::kWmAppCommand, wparam, lparam);
}

host::LResult ViewWindow::OnPointerMessage(unsigned message, host::LParam lparam) {
    if (!pointer_listener_) return host::DefWindowProc(window_, message, 0, lparam);
    const PointerAction action = message == host::kWmLButtonDown ? PointerAction::kPress
                                 : message == host::kWmLButtonUp ? PointerAction::kRelease
                                                                 : PointerAction::kMove;
    // Each coordinate is a signed 16-bit half of lparam. Without the cast a pointer left of the
    // view would jump far right: 0xFFFF must become -1, not 65535.
    const int x = static_cast<std::int16_t>(lparam & 0xFFFF);
    const int y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
    pointer_listener_->OnPointer(action, x, y, GetModifierKeys());
    return 0;
}

void ViewWindow::CompleteComposition() {
    if (Composition().composing) host::System().CompleteComposition();
}

// Pending invalidations are flushed before BeginPaint when the window's clip meets the update
// area, so that the region fetched there includes them; otherwise they wait until the painting is
// done. A region of several rectangles is painted as at most two bands, which avoids repainting
// its whole bounding box.
host::LResult ViewWindow::OnPaintMessage() {
    host::Rect update;
    if (!host::System().GetUpdateRect(window_, update)) return 0;
    if (!paint_listener_) return host::DefWindowProc(window_, host::kWmPaint, 0, 0);

    // Held-back invalidations join a paint that can show them.
    std::unique_ptr<host::DeviceContext> probe_context = host::GetWindowDeviceContext(window_);
    bool meets = probe_context && !host::IntersectRects(probe_context->GetClipRect(), update).IsEmpty();
    probe_context.reset();
    if (meets) FlushPending();

    host::Region region;
    host::System().BeginPaint(window_, region);
    host::Rect box = region.Bounds();
    if (!box.IsEmpty()) {
        if (region.Rects().size() == 1) {
            PaintBand(box);
        } else {
            // Two bands, split where a probe across the middle half of the
            // box stops meeting the region.
            int width = box.right - box.left;
            int height = box.bottom - box.top;
            // One pixel high and half the box wide: for a box from 0 to 100 it spans 25 to 75.
            // Whether it meets the region on the top row decides from which end the first band is
            // measured.
            host::Rect probe{box.left + width / 4, box.top, box.left + 3 * width / 4, box.top + 1};
            auto move = [&probe](int dy) { probe = host::OffsetRect(probe, 0, dy); };
            int step = height;
            int remembered = 0;
            host::Rect first;
            if (region.Intersects(probe)) {
                // The probe starts just below the box and is then tried at shrinking offsets from
                // the top, each three quarters of the last, until it meets the region. If the
                // region fills the middle only in the top 30 of 100 rows, it misses at 100, 75,
                // 56, 42 and 31 and hits at 23, so the first band is 31 rows high.
                move(box.bottom - probe.top);
                while (step > 0 && !region.Intersects(probe)) {
                    move(-step);
                    remembered = step;
                    step = step * 3 / 4;
                    move(step);
                }
                first = {box.left, box.top, box.right, box.top + remembered};
            } else {
                // The mirror case: offsets are measured from the bottom, and the last one that
                // missed becomes the height of a band at the bottom. If the probe never hits, step
                // falls to 0 with remembered at 1, so the loop still ends.
                while (step > 0 && !region.Intersects(probe)) {
                    move(step);
                    remembered = step;
                    step = step * 3 / 4;
                    move(-step);
                }
                first = {box.left, box.bottom - remembered, box.right, box.bottom};
            }
            // Each band shrinks to the bounds of the region inside it, so columns that need no
            // paint on either side are left out.
            host::Region part = region;
            part.IntersectWith(first);
            if (!part.IsEmpty()) PaintBand(part.Bounds());
            // The rest is the other side of the split. When the first retry already hits, the
            // first band is the whole box, the rest is empty and only one band is painted.
            host::Rect rest = first.top == box.top ? host::Rect{box.left, first.bottom, box.right, box.bottom}
                                                   : host::Rect{box.left, box.top, box.right, first.top};
            if (!rest.IsEmpty()) {
                host::Region second = region;
                second.IntersectWith(rest);
                if (!second.IsEmpty()) PaintBand(second.Bounds());
            }
        }
    }
    // PaintBand narrowed the painter to a band; the full view is restored for whatever draws next.
    painter_->SetPaintRect({0, 0, width_, height_});
    if (!meets) FlushPending();
    return 0;
}

// Needs paint_listener_ to be set, which OnPaintMessage checks first. painting_ and paint_clip_
// are set before the listener runs, so calls it makes back into the view find the current band.
// The band's edges become an origin and a size.
void ViewWindow::PaintBand(const host::Rect& band) {
    painting_ = true;
    paint_clip_ = band;
    painter_->SetPaintRect({band.left, band.top, band.right - band.left, band.bottom - band.top});
    paint_listener_->OnPaint(band.left, band.top, band.right - band.left, band.bottom - band.top, this);
    painting_ = false;
}

// Begins a composition if none is open, takes the result string, then the composition string, and
// closes what this message opened or emptied. The result goes first because both share state.text:
// when one message carries both, the finished text must be committed before the next text replaces
// it.
host::LResult ViewWindow::OnComposition(host::LParam flags) {
    CompositionState& state = Composition();
    ImeListener* listener = ime_listener_;
    bool began = false;
    if (!state.started) {
        if (!state.composing) {
            // No start message came, so this message is a composition of its own, ended again
            // below. result_received is left as it was, since the check for a repeated result
            // needs the earlier value.
            began = true;
            if (listener) state.caret = *listener->BeginComposition(&state.caret, &state.text);
        }
    } else if (!state.composing) {
        if (listener) state.caret = *listener->BeginComposition(&state.caret, &state.text);
        state.composing = true;
        state.result_received = false;
    }

    bool ended = false;
    if (flags & host::kGcsResultStr) {
        // Copied before SetTextN overwrites it, because the new result is searched for it below.
        std::u16string old_text(state.text.text.Text() ? state.text.text.Text() : u"");
        std::u16string result = host::System().GetCompositionString(host::kGcsResultStr);
        if (state.text.text.SetTextN(result.c_str(), static_cast<int>(result.size())) < 0) return 0;
        if (!result.empty()) {
            // A result that repeats the one before it inside an edit field:
            // the field first drops what the input method already put there.
            FocusTarget* widget = GetFocusedWidget();
            int type = widget ? widget->GetType() : 0;
            if (began && state.result_received && !state.previous_began && !old_text.empty() &&
                result.find(old_text) != std::u16string::npos &&
                (type == kTypeOneLineEdit || type == kTypeTextArea || type == kTypeEditLike) && GlobalInputRouter)
                GlobalInputRouter->InvokeAction(kRepeatedResultAction, 0, nullptr, nullptr, nullptr, kInvokePreCheck,
                                                kInvokeInputType);
            if (listener) listener->CommitComposition();
        }
        state.result_received = true;
    }
    if (flags & host::kGcsCompStr) {
        std::u16string text = host::System().GetCompositionString(host::kGcsCompStr);
        if (state.text.text.SetTextN(text.c_str(), static_cast<int>(text.size())) < 0) return 0;
        if (!text.empty()) {
            state.text.cursor = host::System().GetCompositionCursor() & 0xFFFF;
            std::vector<std::uint8_t> attributes = host::System().GetCompositionAttributes();
            int length = static_cast<int>(text.size());
            if (static_cast<int>(attributes.size()) == 2 * length) attributes.resize(length);
            state.text.clause_start = state.text.cursor;
            // The clause runs from the cursor forward: with attributes 1, 1, 2, 2 and the cursor
            // at 2 it starts at 2 and is 2 long.
            state.text.clause_length = ClauseLength(attributes, length, state.text.cursor);
        } else {
            state.text.cursor = 0;
            state.text.clause_start = 0;
            state.text.clause_length = 0;
            // An emptied string means the user deleted the composition. The listener still gets
            // the update with the empty text before it is told of the end.
            ended = true;
        }
        if (listener) state.caret = *listener->UpdateComposition(&state.caret);
    }
    state.previous_began = began;
    if (began || ended) {
        if (listener) listener->EndComposition(ended);
        // started stays set, so if more text arrives before the end message, the next call begins
        // a new composition.
        if (ended) state.composing = false;
    }
    return 0;
}

}  // namespace velka
