// Input-method composition in an edit field: the composed text stands in
// the field as an undo event of its own, replaced at every change of the
// composition and kept when the result arrives.

#include <algorithm>

#include "forms/edit/edit_widget.h"
#include "platform/windows/ime_listener.h"

namespace velka {

// Spans from the composition's target clause to the right edge of the text area. With the area at
// 2, 100 wide, and the clause at x 30, the width is 72.
PlatformRect EditWidget::CompositionRect() {
    PlatformRect rect = GetTextRect();
    int clause = composition_ && composition_->clause_start >= 0 ? composition_->clause_start : 0;
    int x = text_.GetCharX(rect.x, rect.width, composition_start_ + clause) - scroll_offset_;
    return {x, 0, std::max(0, rect.x + rect.width - x), GetBounds().height};
}

// Undoes the composition only while its event is still the newest, so a later change is not undone
// in its place. The pointer is dropped either way, since an undone event is deleted when the next
// change empties the redo list.
void EditWidget::RemoveComposition() {
    if (composing_ && composition_event_ && undo_.NewestUndo() == composition_event_) Undo();
    composition_event_ = nullptr;
}

PlatformRect EditWidget::GetImeCaretRect(ImeCompositionText* composition) {
    composition_ = composition;
    composition_start_ = caret_;
    return CompositionRect();
}

PlatformRect EditWidget::GetImeCompositionRect() {
    if (!composition_) return {};
    if (read_only_) return CompositionRect();
    RemoveComposition();
    composing_ = true;
    const char16_t* text = composition_->text.Text() ? composition_->text.Text() : u"";
    caret_ = std::clamp(composition_start_, 0, GetTextLength());
    composition_start_ = caret_;
    // A different newest event afterwards shows that the insertion was recorded; otherwise there
    // is nothing to remove at the next update.
    const UndoEvent* before = undo_.NewestUndo();
    (void)InsertText(text, true);
    composition_event_ = undo_.NewestUndo() != before ? undo_.NewestUndo() : nullptr;
    int inserted = composition_event_ && composition_event_->IsInsert() ? composition_event_->TextLength() : 0;
    text_.SetCompositionText(composition_start_, inserted);
    // The clause is kept inside the inserted text: with 5 units inserted, a clause at 3 of length
    // 4 is cut to length 2.
    int clause = std::clamp(composition_->clause_start, 0, inserted);
    text_.SetCompositionTarget(composition_start_ + clause,
                               std::clamp(composition_->clause_length, 0, inserted - clause));
    caret_ = std::clamp(composition_start_ + composition_->cursor, composition_start_, composition_start_ + inserted);
    RestartCaret();
    ScrollToCaret(true);
    Invalidate();
    NotifyChange();
    return CompositionRect();
}

// Inserts the final text like any update, then forgets its event without undoing it, which keeps
// the text. A following composition starts behind it.
void EditWidget::OnImeResult() {
    (void)GetImeCompositionRect();
    int inserted = composition_event_ && composition_event_->IsInsert() ? composition_event_->TextLength() : 0;
    caret_ = std::min(composition_start_ + inserted, GetTextLength());
    composing_ = false;
    composition_event_ = nullptr;
    composition_start_ = caret_;
    text_.ClearComposition();
}

void EditWidget::OnImeEnd(bool cancel) {
    // After OnImeResult composing_ is false, so a cancel that follows leaves the accepted text in
    // place.
    if (cancel && composing_) {
        RemoveComposition();
        caret_ = std::clamp(composition_start_, 0, GetTextLength());
    }
    text_.ClearComposition();
    composing_ = false;
    composition_ = nullptr;
    composition_event_ = nullptr;
    Invalidate();
    NotifyChange();
}

}  // namespace velka
