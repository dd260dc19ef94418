/*
 * Holds the value, caret, selection, undo, scrolling and focus handling of a single-line text
 * field. An insertion copies the value into a work string, records each change in the undo stack,
 * edits the copy and hands it back through Replace; Undo and Redo take an event from the stack and
 * apply it the same way. The caret is an index into the value, so after the text changes it is
 * limited to the new length, and edits, Undo and Redo also snap it to a caret stop. The undo
 * events hold positions in the value, so replacing the value from outside empties the stack.
 */
#include "forms/edit/edit_widget.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "encodings/converters/utf16_units.h"
#include "forms/edit/caret_stops.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/page_scroll.h"
#include "forms/widgets/widget_factory.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// Focus reasons that keep the selection of a form's field (a return of the
// focus to the page) and that scroll it into view (the keyboard).
constexpr int kFocusReasonKeyboard = 1;
// Keeps the selection only when the focus is gained and the field has had it before; the page
// reason works for a gain and a loss alike, but only for a field that belongs to a form.
constexpr int kFocusReasonRestore = 3;
constexpr int kFocusReasonPage = 6;
// Input-method modes of the view window.
constexpr int kInputMethodOpen = 0;
constexpr int kInputMethodClosed = 2;

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

}  // namespace

int CreateEditWidget(EditWidget*& out) {
    return CreateConstructedWidget<EditWidget>(out);
}

EditWidget::EditWidget() {
    text_.SetOwner(this);
    text_.SetMaxLength(kDefaultEditMaxLength);
    SetFocusable(true);
}

// The value.

int EditWidget::SetText(const char16_t* text) {
    // Null counts as empty text. Setting the same value again leaves the undo lists, caret and
    // selection alone and reports nothing.
    if (std::u16string_view(text_.GetValueText()) == std::u16string_view(text ? text : u"")) return kStatusOk;
    undo_.Clear(true, true);
    // This points at an event of the stack just emptied, so it must not outlive it.
    composition_event_ = nullptr;
    text_.ClearSelection();
    int status = text_.SetText(text, this);
    Invalidate();
    caret_ = std::clamp(caret_, 0, GetTextLength());
    // A widget of a page does not report a value set through this method.
    if (!IsPageWidget() && !no_change_notify_)
        if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
    return status;
}

int EditWidget::GetText(UniString& out) {
    return out.SetText(text_.GetValueText());
}

void EditWidget::CopyText(char16_t* buffer, int count, int start) const {
    if (!buffer || count < 0) return;
    int length = GetTextLength();
    start = std::clamp(start, 0, length);
    // From a value of five characters, start 3 and count 10 copy two characters and put the
    // terminator at buffer[2].
    int copied = std::min(count, length - start);
    std::memcpy(buffer, text_.GetValueText() + start, static_cast<std::size_t>(copied) * sizeof(char16_t));
    buffer[copied] = 0;
}

bool EditWidget::Replace(const std::u16string& work) {
    if (text_.SetText(work.c_str(), this) < 0) {
        ReportOutOfMemory();
        return false;
    }
    return true;
}

// Call only with a selection, since without one the range is 0 to 0 and the caret would jump to
// the start. The offsets come from the shown value, so work must still equal it. Only work is
// shortened here; the caller must pass it to Replace.
bool EditWidget::RemoveSelection(std::u16string& work) {
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    // Recorded before the erase, while work still holds the characters, and with the old caret so
    // that Undo can put it back.
    if (undo_.AddRemove(caret_, start, end, work.c_str() + start) < 0) {
        ReportOutOfMemory();
        return false;
    }
    work.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    caret_ = start;
    // The composition goes in where the selection stood.
    if (composing_) composition_start_ = start;
    text_.ClearSelection();
    return true;
}

// The position is the caret to restore on Undo, the index is where the removed text begins. The
// member caret and the shown value are left to the caller.
bool EditWidget::RemoveRange(std::u16string& work, int position, int index, int count) {
    if (undo_.AddRemove(position, index, index + count, work.c_str() + index) < 0) {
        ReportOutOfMemory();
        return false;
    }
    work.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return true;
}

int EditWidget::InsertText(const char16_t* text, bool no_merge) try {
    if (!text) text = u"";
    std::u16string work(text_.GetValueText());
    bool removed = HasSelection();
    if (removed && !RemoveSelection(work)) return kStatusOutOfMemory;
    int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    // Measured after the removal, so replaced characters make room: with a maximum of 10, a full
    // field and 3 selected, 3 of 5 new characters fit.
    int room = std::max(0, GetMaxLength() - static_cast<int>(work.size()));
    int taken = std::min(length, room);
    int part = 0;
    while (part < taken && !IsLineBreak(text[part])) ++part;
    // A cut never splits a character.
    part = CaretStopAtOrBefore(text, length, part);
    if (part > 0) {
        if (undo_.AddInsert(caret_, text, no_merge, part) < 0) {
            ReportOutOfMemory();
            // The removal is already in the undo list, so the shortened text is shown to keep the
            // value in step with it.
            if (removed) (void)Replace(work);
            return kStatusOutOfMemory;
        }
        work.insert(static_cast<std::size_t>(caret_), text, static_cast<std::size_t>(part));
        if (!Replace(work)) return kStatusOutOfMemory;
        caret_ = std::min(caret_ + part, GetTextLength());
        // Text inserted before a combining mark becomes its base, so the caret moves past the
        // mark.
        SnapCaret(true);
        changed_ = true;
        return kStatusOk;
    }
    // A composition keeps an event of its own even when nothing of it
    // fits, so that taking it out again undoes exactly it.
    if (composing_ && undo_.AddInsert(caret_, u"", true, 0) < 0) ReportOutOfMemory();
    if (removed && !Replace(work)) return kStatusOutOfMemory;
    // With nothing inserted, a removal may have joined a mark to the character before it; the
    // caret then goes back to that character's start.
    SnapCaret(false);
    return kStatusOk;
} catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return kStatusOutOfMemory;
}

void EditWidget::SetCaretPosition(int index) {
    caret_ = std::clamp(index, 0, GetTextLength());
}

void EditWidget::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    Invalidate();
}

void EditWidget::SetMaxLength(int length) {
    undo_.Clear(true, true);
    composition_event_ = nullptr;
    text_.SetMaxLength(static_cast<std::uint16_t>(length));
}

void EditWidget::SetPasswordMode(bool on) {
    text_.SetFlag(kStringPassword, on);
    Invalidate();
}

// The selection.

bool EditWidget::HasSelection() {
    int start = text_.GetSelectionStart();
    int end = text_.GetSelectionEnd();
    return start != -1 && end != -1 && start != end;
}

void EditWidget::ClearSelection() {
    text_.ClearSelection();
    Invalidate();
}

// Orders the two ends, which SetSelection stores as given: after SetSelection(7, 3) the caret is
// at 3 and this answers 3 and 7. Without a selection both are 0.
void EditWidget::GetSelection(int& start, int& end) {
    if (!HasSelection()) {
        start = end = 0;
        return;
    }
    start = std::min(text_.GetSelectionStart(), text_.GetSelectionEnd());
    end = std::max(text_.GetSelectionStart(), text_.GetSelectionEnd());
}

void EditWidget::SetSelection(int start, int end) {
    int length = GetTextLength();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    text_.SetSelection(start, end);
    caret_ = end;
    Invalidate();
}

void EditWidget::SelectAll() {
    SetSelection(0, GetTextLength());
}

// Undo and redo.

void EditWidget::Undo() try {
    if (read_only_ || !undo_.CanUndo()) return;
    UndoEvent* event = undo_.PopUndo();
    std::u16string work(text_.GetValueText());
    int length = static_cast<int>(work.size());
    if (event->IsInsert()) {
        // The clamp keeps erase from throwing for a position beyond the value.
        int at = std::clamp(event->position, 0, length);
        work.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(event->TextLength()));
    } else {
        int at = std::clamp(std::min(event->start, event->end), 0, length);
        work.insert(static_cast<std::size_t>(at), event->Text(), static_cast<std::size_t>(event->TextLength()));
    }
    if (!Replace(work)) return;
    length = GetTextLength();
    // For an insertion this is where it began; for a removal it is the caret before the removal,
    // and the removed text is selected again below.
    caret_ = std::clamp(event->position, 0, length);
    SnapCaret(false);
    if (event->IsInsert())
        text_.ClearSelection();
    else
        text_.SetSelection(std::clamp(event->start, 0, length), std::clamp(event->end, 0, length));
    Invalidate();
} catch (const std::bad_alloc&) {
    ReportOutOfMemory();
}

void EditWidget::Redo() try {
    if (read_only_ || !undo_.CanRedo()) return;
    UndoEvent* event = undo_.PopRedo();
    std::u16string work(text_.GetValueText());
    int length = static_cast<int>(work.size());
    if (event->IsInsert()) {
        int at = std::clamp(event->position, 0, length);
        work.insert(static_cast<std::size_t>(at), event->Text(), static_cast<std::size_t>(event->TextLength()));
        caret_ = at + event->TextLength();
    } else {
        int at = std::clamp(event->start, 0, length);
        work.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(event->end - event->start));
        caret_ = at;
    }
    if (!Replace(work)) return;
    caret_ = std::clamp(caret_, 0, GetTextLength());
    // After a repeated insertion the caret stands behind the new text and moves forward past
    // marks; after a removal it moves back.
    SnapCaret(event->IsInsert());
    text_.ClearSelection();
    Invalidate();
} catch (const std::bad_alloc&) {
    ReportOutOfMemory();
}

void EditWidget::Clear() {
    if (read_only_) return;
    int length = GetTextLength();
    // Recorded as one removal of the whole value, so a single Undo brings it back. An empty field
    // adds no event.
    if (length > 0 && undo_.AddRemove(caret_, 0, length, text_.GetValueText()) < 0) {
        ReportOutOfMemory();
        return;
    }
    caret_ = 0;
    text_.ClearSelection();
    if (text_.SetText(u"", this) < 0) ReportOutOfMemory();
    Invalidate();
    ScrollToCaret(false);
    if (!no_change_notify_)
        if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
}

// Geometry and painting.

PlatformRect EditWidget::GetTextRect() const {
    PlatformRect rect = WidgetMetrics::GetContentRect(this, kWidgetTypeEdit, GetBounds());
    rect.x += WidgetMetrics::GetEditSpacing(kSideLeft);
    rect.y += WidgetMetrics::GetEditSpacing(kSideTop);
    rect.width -= WidgetMetrics::GetEditSpacing(kSideLeft) + WidgetMetrics::GetEditSpacing(kSideRight);
    rect.height -= WidgetMetrics::GetEditSpacing(kSideTop) + WidgetMetrics::GetEditSpacing(kSideBottom);
    return rect;
}

// Moves the offset just far enough to show the caret. With the text area at 10, 100 wide, and the
// caret at 150, the offset becomes 40 and the caret shows at the right edge, 110.
void EditWidget::ScrollToCaret(bool scroll_document) {
    PlatformRect rect = GetTextRect();
    int caret_x = text_.GetCharX(rect.x, rect.width, caret_);
    if (caret_x - scroll_offset_ < rect.x)
        scroll_offset_ = caret_x - rect.x;
    else if (caret_x - scroll_offset_ > rect.x + rect.width)
        scroll_offset_ = caret_x - rect.x - rect.width;
    // Text that became shorter must not leave a gap on the right: with a width of 120 and an
    // offset of 40 only 80 would show in 100, so the offset drops to 20.
    int text_width = text_.GetWidth();
    if (text_width < rect.width)
        scroll_offset_ = 0;
    else if (text_width - scroll_offset_ < rect.width)
        scroll_offset_ = text_width - rect.width;
    if (scroll_document) ScrollPageToWidgetRect(this, {caret_x - scroll_offset_, 0, 1, GetBounds().height});
}

bool EditWidget::IsCaretShown() const {
    return !caret_off_ && !read_only_ && IsFocused(false);
}

void EditWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, kWidgetTypeEdit, width, height, columns, rows);
}

void EditWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    registry->DrawEdit(GetBounds());
}

void EditWidget::OnTimer() {
    caret_off_ = !caret_off_;
    Invalidate();
}

void EditWidget::OnResize(int, int) {
    ScrollToCaret(false);
}

void EditWidget::SnapCaret(bool forward) {
    caret_ = SnapToCaretStop(text_.GetValueText(), GetTextLength(), caret_, forward);
}

// Begins the visible phase again, so that the caret does not blink out just after an action.
void EditWidget::RestartCaret() {
    caret_off_ = false;
    if (IsFocused(false)) StartTimer(WidgetMetrics::GetCaretBlinkInterval());
}

void EditWidget::NotifyChange() {
    if (no_change_notify_) return;
    if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
}

// The focus.

void EditWidget::OnFocus(bool gained, int reason) {
    if (ViewWindow* view = GetDevice() ? GetDevice()->GetViewWindow() : nullptr)
        view->SetInputMode(!gained || read_only_ ? kInputMethodClosed : kInputMethodOpen);
    bool keeps_selection = GetFormOwner() && reason == kFocusReasonPage;
    if (gained) {
        caret_off_ = false;
        StartTimer(WidgetMetrics::GetCaretBlinkInterval());
        // A field the focus returns to keeps its caret.
        if (!keeps_selection && !(reason == kFocusReasonRestore && had_focus_)) {
            SelectAll();
            if (WidgetListener* listener = GetListener()) listener->OnSelect(this);
        }
        // Comes after SelectAll, which has put the caret at the end of the value.
        if (!keeps_selection && reason == kFocusReasonKeyboard) ScrollToCaret(true);
        // Cleared on each gain, so the report on losing the focus covers only edits made since
        // then.
        changed_ = false;
        had_focus_ = true;
    } else {
        StopTimer();
        caret_off_ = true;
        if (!keeps_selection && reason != kFocusReasonRelease) ClearSelection();
        if (changed_)
            if (WidgetListener* listener = GetListener()) listener->OnChangeWhenLostFocus(this);
    }
    Invalidate();
    Widget::OnFocus(gained, reason);
}

}  // namespace velka
