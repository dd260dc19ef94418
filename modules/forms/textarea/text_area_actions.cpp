// The user actions of a text area: the "Edit Widget" section with moves
// by line and page, undo and redo, searching run by run, and the
// input-method composition.

#include <algorithm>

#include "forms/edit/edit_keys.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/windows/ime_listener.h"

namespace velka {

namespace {

// The four numbers ruled out lie inside the interval, but ApplyEditAction has no case for them. A
// range move added to that switch must pass this test too, or OnUserAction turns it away and
// RunEditAction does not extend the selection.
bool IsRangeMove(int number) {
    return number >= kActionRangeGoToStart && number <= kActionRangePreviousLine &&
           number != kActionRangePageLeft && number != kActionRangePageRight && number != kActionRangeNextItem &&
           number != kActionRangePreviousItem;
}

// Two separate intervals, as other action numbers lie between them. RunEditAction clears the
// selection after a move that passes here, and treats what is neither a plain nor a range move as
// an edit.
bool IsPlainMove(int number) {
    return (number >= kActionGoToStart && number <= kActionPageDown) ||
           (number >= kActionNextCharacter && number <= kActionPreviousLine);
}

bool IsEditAction(int number) {
    return (number >= kActionConvertHexToUnicode && number <= kActionBackspaceWord) || IsPlainMove(number) ||
           IsRangeMove(number) || number == kActionKeyPress;
}

// Vertical moves aim at the remembered column and leave it.
bool KeepsColumn(int number) {
    switch (number) {
        case kActionGoToStart:
        case kActionGoToEnd:
        case kActionPageUp:
        case kActionPageDown:
        case kActionNextLine:
        case kActionPreviousLine:
        case kActionRangeGoToStart:
        case kActionRangeGoToEnd:
        case kActionRangePageUp:
        case kActionRangePageDown:
        case kActionRangeNextLine:
        case kActionRangePreviousLine: return true;
        default: return false;
    }
}

}  // namespace

// Returns 1 when the action is used up and 0 when it is left to others. A read-only text still
// answers 1 to an insert or an edit, although nothing changes.
int TextAreaWidget::OnUserAction(UserAction* action) {
    if (!action) return 0;
    int number = action->Number();
    switch (number) {
        case kActionSelectAll:
            SelectAll();
            if (WidgetListener* listener = GetListener()) listener->OnSelect(this);
            return 1;
        case kActionUndo: Undo(); return 1;
        case kActionRedo: Redo(); return 1;
        case kActionClear: Clear(); return 1;
        case kActionInsert: {
            if (read_only_) return 1;
            // Declared outside the condition because text may point into it until InsertText has
            // run.
            UniString pasted;
            const char16_t* text = action->Text1().Text();
            // Text carried by the action wins; the clipboard is read when there is none. A failed
            // read leaves text as it was.
            if ((!text || !*text) && ReadClipboardText(pasted) >= 0) text = pasted.Text();
            (void)InsertText(text, true);
            ScrollToCaret(true);
            return 1;
        }
        case kActionToggleOverstrike: overstrike_ = !overstrike_; return 1;
        case kActionLeftAdjustText:
        case kActionRightAdjustText:
            if (!IsPageWidget()) return 0;
            SetTextAlign(number == kActionLeftAdjustText ? kAlignLeft : kAlignRight, true);
            return 1;
        case kActionStateQuery: return QueryActionState(action->Carried());
        // The digit is kept for the key press that follows, where OnKeyPress hands the accumulator
        // to TypedText. The answer stays 0, so the key down is not used up here.
        case kActionKeyDown: AccumulateAltDigit(*action, digit_accumulator_); return 0;
        case kActionKeyPress: return OnKeyPress(action);
        default:
            if (!IsEditAction(number)) return 0;
            RunEditAction(number, {});
            UpdateNow();
            return 1;
    }
}

// The queried action is the one carried by the state query, not the query itself. Numbers without
// a case return 0 and keep the enabled state they came with.
int TextAreaWidget::QueryActionState(UserAction* queried) {
    if (!queried) return 0;
    bool has_text = GetTextLength(false) > 0;
    const UndoStack& undo = layout_->GetUndo();
    switch (queried->Number()) {
        case kActionSelectAll: queried->SetEnabled(has_text); return 1;
        case kActionUndo: queried->SetEnabled(!read_only_ && undo.CanUndo()); return 1;
        case kActionRedo: queried->SetEnabled(!read_only_ && undo.CanRedo()); return 1;
        case kActionClear:
        case kActionDeleteWord: queried->SetEnabled(!read_only_ && has_text); return 1;
        case kActionInsert: queried->SetEnabled(!read_only_); return 1;
        default: return 0;
    }
}

int TextAreaWidget::OnKeyPress(UserAction* action) {
    auto key = static_cast<unsigned>(action->data());
    // Strokes with one of these modifiers are commands, not text, and go back unhandled.
    if (action->Modifiers() & (kStrokeCtrl | kStrokeAlt | kStrokeMeta)) return 0;
    std::u16string typed;
    // Enter does not go through TypedText. It becomes exactly the pair that ApplyEditAction
    // compares with to tell a line break from ordinary typing.
    if (key == kKeyEnter)
        typed = u"\r\n";
    else
        typed = TypedText(*action, GetListener(), digit_accumulator_);
    if (typed.empty()) return 0;
    RunEditAction(kActionKeyPress, typed);
    UpdateNow();
    return 1;
}

// Runs one move or edit and does the work common to them. The caret offset is taken before and
// after ApplyEditAction, and the two offsets give a range move its selection. Repainting is
// gathered between BeginUpdate and EndUpdate; scrolling and the listener calls follow once the
// layout is settled.
void TextAreaWidget::RunEditAction(int number, const std::u16string& typed) {
    if (read_only_) return;
    ApplyFont();
    layout_->BeginUpdate();
    // The caret is marked for repaint at its old place here and at its new place after the action;
    // with one of them missing, a stale or undrawn caret could remain.
    layout_->InvalidateCaret();
    int before = layout_->GetCaretOffset();
    ApplyEditAction(number, typed);
    int after = layout_->GetCaretOffset();
    bool range = IsRangeMove(number);
    if (range) {
        // ExtendSelection needs the old offset to find which end of the selection stays fixed, so
        // before must be read ahead of the move.
        layout_->ExtendSelection(before, after);
        layout_->SetCaretOffset(after);
    } else if (IsPlainMove(number)) {
        layout_->ClearSelection();
    }
    layout_->InvalidateCaret();
    layout_->EndUpdate();
    // Typing, deleting and sideways moves set a new column for later vertical moves.
    if (!KeepsColumn(number)) remembered_column_ = layout_->GetCaretX();
    ScrollToCaret(true);
    RestartCaret();
    if (range && layout_->HasSelection())
        if (WidgetListener* listener = GetListener()) listener->OnSelect(this);
    if (!range && !IsPlainMove(number)) {
        changed_ = true;
        NotifyChange();
    }
}

// Moves and typing return from their own case. The deleting actions first make sure something is
// selected, then break out to the shared DeleteSelection at the end, so removing a selection and
// removing a character or word take the same recorded path.
void TextAreaWidget::ApplyEditAction(int number, const std::u16string& typed) {
    TextAreaLayout& layout = *layout_;
    int caret_y = layout.GetCaretY();
    int height = layout.GetCaretHeight();
    int view = layout.GetViewHeight();
    int column = remembered_column_;
    // Selects what a caret move passes over. From 7 back by a word to 3 gives the selection 3 to
    // 7; min and max are needed because a backward move ends below its start. If the caret cannot
    // move, both offsets are equal, nothing is selected and the later deletion does nothing.
    auto select_to = [&](void (TextAreaLayout::*move)(bool), bool forward) {
        int from = layout.GetCaretOffset();
        (layout.*move)(forward);
        int to = layout.GetCaretOffset();
        layout.SelectOffsets(std::min(from, to), std::max(from, to));
    };
    // Read once before the switch, because select_to changes the selection.
    bool selection = layout.HasSelection();
    switch (number) {
        case kActionConvertHexToUnicode: ConvertHexToUnicode(); return;
        case kActionDelete:
            if (!selection) select_to(&TextAreaLayout::MoveCaretByCharacter, true);
            break;
        case kActionDeleteWord:
            if (!selection) select_to(&TextAreaLayout::MoveCaretByWord, true);
            break;
        case kActionDeleteToEndOfLine:
            if (!selection) {
                int from = layout.GetCaretOffset();
                // An x far to the right on the caret's own line lands at the end of that line's
                // text, before its break.
                layout.MoveCaretToPoint(kFarRight, caret_y);
                int to = layout.GetCaretOffset();
                // At a line's end the break goes.
                if (to == from) {
                    layout.MoveCaretByCharacter(true);
                    to = layout.GetCaretOffset();
                }
                layout.SelectOffsets(from, std::max(from, to));
            }
            break;
        case kActionBackspace:
            if (!selection) select_to(&TextAreaLayout::MoveCaretByCharacter, false);
            break;
        case kActionBackspaceWord:
            if (!selection) select_to(&TextAreaLayout::MoveCaretByWord, false);
            break;
        case kActionGoToStart:
        case kActionRangeGoToStart: layout.MoveCaretToPoint(0, 0); return;
        case kActionGoToEnd:
        // The total height is already below the last line, so MoveCaretToPoint takes its path for
        // points under the text.
        case kActionRangeGoToEnd: layout.MoveCaretToPoint(kFarRight, layout.GetTotalHeight()); return;
        case kActionGoToLineStart:
        case kActionRangeGoToLineStart: layout.MoveCaretToPoint(0, caret_y); return;
        case kActionGoToLineEnd:
        case kActionRangeGoToLineEnd: layout.MoveCaretToPoint(kFarRight, caret_y); return;
        case kActionPageUp:
        // The target may lie above the text. MoveCaretToPoint answers a negative y with the first
        // run, so no clamping is done here.
        case kActionRangePageUp: layout.MoveCaretToPoint(column, caret_y - view); return;
        case kActionPageDown:
        case kActionRangePageDown: layout.MoveCaretToPoint(column, caret_y + view); return;
        case kActionNextCharacter:
        case kActionRangeNextCharacter: layout.MoveCaretByCharacter(true); return;
        case kActionPreviousCharacter:
        case kActionRangePreviousCharacter: layout.MoveCaretByCharacter(false); return;
        case kActionNextWord:
        case kActionRangeNextWord: layout.MoveCaretByWord(true); return;
        case kActionPreviousWord:
        case kActionRangePreviousWord: layout.MoveCaretByWord(false); return;
        case kActionNextLine:
        case kActionRangeNextLine: layout.MoveCaretToPoint(column, caret_y + height); return;
        case kActionPreviousLine:
        case kActionRangePreviousLine: layout.MoveCaretToPoint(column, caret_y - height); return;
        case kActionKeyPress: {
            TextAreaRun* run = layout.GetCaretRun();
            bool ordinary = typed != u"\r\n";
            // Overstrike selects the next character so that InsertText replaces it. At a run's
            // end, on a break, for Enter, or with a selection already there, this step is skipped
            // and the plain insertion applies.
            if (overstrike_ && ordinary && !selection && run && !run->IsBreak() &&
                layout.GetCaretRunOffset() < run->Length())
                select_to(&TextAreaLayout::MoveCaretByCharacter, true);
            if (layout.InsertText(typed.c_str(), static_cast<int>(typed.size()), true, true) < 0) ReportOutOfMemory();
            return;
        }
        default: return;
    }
    if (layout.DeleteSelection(true) < 0) ReportOutOfMemory();
}

void TextAreaWidget::ConvertHexToUnicode() {
    TextAreaLayout& layout = *layout_;
    TextAreaRun* run = layout.GetCaretRun();
    if (!run) return;
    // Inside one run: the selection when it lies in one, the end of a
    // selection over several, else the caret's run up to the caret.
    int end = layout.GetCaretOffset();
    if (layout.HasSelection()) {
        end = layout.GetSelectionEnd();
        // Moving the caret to the selection's end is how its run is found; SetCaretOffset resolves
        // an offset between two runs to the end of the earlier one.
        layout.SetCaretOffset(end);
        run = layout.GetCaretRun();
    }
    int run_start = layout.OffsetOfRun(run);
    int start = std::max(run_start, layout.HasSelection() ? layout.GetSelectionStart() : run_start);
    if (layout.HasSelection() && layout.GetSelectionStart() < run_start) start = run_start;
    std::u16string text;
    layout.GetText(text, false);
    // GetText leaves out the final break, so the end is held to the length of the string that is
    // searched.
    end = std::min(end, static_cast<int>(text.size()));
    unsigned code_point = 0;
    int first = FindHexDigits(text.c_str(), start, end, code_point);
    std::u16string units = CodePointUnits(code_point);
    // Without a character to insert, the digits stay and nothing is recorded.
    if (units.empty()) return;
    layout.SelectOffsets(first, end);
    // The digits are selected, so InsertText replaces them. A character above U+FFFF takes two
    // UTF-16 units and is passed with merge off; a single unit may merge.
    if (layout.InsertText(units.c_str(), static_cast<int>(units.size()), true, units.size() == 1) < 0)
        ReportOutOfMemory();
}

// Undo and redo.

void TextAreaWidget::Undo() {
    // An insertion is reversed by selecting its span and deleting it: 5 units put in at 10 are
    // removed as 10 to 15. A removal is reversed by inserting the text again and leaving it
    // selected. Both work without recording, so undoing does not itself add an event.
    UndoStack& undo = layout_->GetUndo();
    if (read_only_ || !undo.CanUndo()) return;
    ApplyFont();
    TextAreaLayout& layout = *layout_;
    layout.BeginUpdate();
    layout.InvalidateCaret();
    UndoEvent* event = undo.PopUndo();
    if (event->IsInsert()) {
        layout.SelectOffsets(event->position, event->position + event->TextLength());
        if (layout.DeleteSelection(false) < 0) ReportOutOfMemory();
        layout.SetCaretOffset(event->position);
    } else {
        if (layout.InsertAt(event->start, event->Text(), event->TextLength()) < 0) ReportOutOfMemory();
        // Selecting has to wait for InsertAt, which clears the selection and makes the text long
        // enough for these offsets.
        layout.SelectOffsets(event->start, event->end);
        layout.SetCaretOffset(event->start);
    }
    layout.PositionRuns();
    layout.InvalidateCaret();
    layout.EndUpdate();
    remembered_column_ = layout.GetCaretX();
}

// The mirror of Undo: an insertion is put back at its position, a removal is selected and deleted
// again, and neither is recorded anew. No selection is left at the end, while undoing a removal
// leaves one.
void TextAreaWidget::Redo() {
    UndoStack& undo = layout_->GetUndo();
    if (read_only_ || !undo.CanRedo()) return;
    ApplyFont();
    TextAreaLayout& layout = *layout_;
    layout.BeginUpdate();
    layout.InvalidateCaret();
    UndoEvent* event = undo.PopRedo();
    if (event->IsInsert()) {
        if (layout.InsertAt(event->position, event->Text(), event->TextLength()) < 0) ReportOutOfMemory();
    } else {
        layout.SelectOffsets(event->start, event->end);
        if (layout.DeleteSelection(false) < 0) ReportOutOfMemory();
        layout.SetCaretOffset(event->start);
    }
    layout.ClearSelection();
    layout.PositionRuns();
    layout.InvalidateCaret();
    layout.EndUpdate();
    remembered_column_ = layout.GetCaretX();
}

void TextAreaWidget::Clear() {
    if (read_only_) return;
    SelectAll();
    // Going through RunEditAction makes the clearing one recorded removal that Undo can bring
    // back, and tells the listener of the change.
    RunEditAction(kActionDelete, {});
}

// Searching.

int TextAreaWidget::FindText(const char16_t* pattern, int count, bool forward, bool match_case, bool whole_word,
                             int origin, bool select) {
    // Origin 1 starts at the beginning of the text, 2 at its end, and other values at the caret.
    // Each run is searched by itself, so a match lies within one run. The search stops at the end
    // of the list without wrapping round.
    TextAreaLayout& layout = *layout_;
    TextAreaRun* run = origin == 1 ? layout.FirstRun() : origin == 2 ? layout.LastRun() : layout.GetCaretRun();
    if (!run) return 0;
    int start = origin == 1 ? 0 : origin == 2 ? run->Length() : layout.GetCaretRunOffset();
    bool first = true;
    while (run) {
        if (!run->IsBreak()) {
            // The starting offset applies to the first run alone. Later runs are entered at their
            // near edge: 0 going forward, their full length going backward.
            int from = first ? start : forward ? 0 : run->Length();
            int found = SearchText(run->text.c_str(), run->Length(), from, pattern, count, forward, match_case,
                                   whole_word, first && layout.HasSelection());
            if (found >= 0) {
                if (select) {
                    int offset = layout.OffsetOfRun(run) + found;
                    ApplyFont();
                    layout.BeginUpdate();
                    layout.SelectOffsets(offset, offset + count);
                    layout.SetCaretOffset(offset + count);
                    layout.EndUpdate();
                    ScrollToCaret(true);
                }
                return 1;
            }
        }
        first = false;
        run = forward ? run->NextRun() : run->PreviousRun();
    }
    return 0;
}

// Input-method composition.

void TextAreaWidget::GetComposition(int& start, int& length, int& clause_start, int& clause_length) const {
    // The clause is held inside the inserted text: with 5 units and a clause starting at 3, its
    // length is at most 2. Without an insertion or a composition the lengths are 0.
    start = composition_start_;
    length = composition_event_ && composition_event_->IsInsert() ? composition_event_->TextLength() : 0;
    clause_start = composition_ ? std::clamp(composition_->clause_start, 0, length) : 0;
    clause_length = composition_ ? std::clamp(composition_->clause_length, 0, length - clause_start) : 0;
}

// Takes the provisional text out by undoing it, but just when its event is still the newest;
// otherwise Undo would reverse some other edit. The event is forgotten in either case.
void TextAreaWidget::RemoveComposition() {
    if (composing_ && composition_event_ && layout_->GetUndo().NewestUndo() == composition_event_) Undo();
    composition_event_ = nullptr;
}

// Starts a composition and has to run before GetImeCompositionRect, which returns an empty
// rectangle without it. The pointer is kept until OnImeEnd, so the object must live that long. The
// start is the selection's start, as the composed text will replace the selection.
PlatformRect TextAreaWidget::GetImeCaretRect(ImeCompositionText* composition) {
    composition_ = composition;
    composition_start_ = layout_->HasSelection() ? layout_->GetSelectionStart() : layout_->GetCaretOffset();
    return GetCaretRect();
}

// Called for each change of the composition: the previous provisional text is undone and the
// current text inserted at the same start, so the pieces do not pile up.
PlatformRect TextAreaWidget::GetImeCompositionRect() {
    if (!composition_) return {};
    if (read_only_) return GetCaretRect();
    ApplyFont();
    RemoveComposition();
    composing_ = true;
    const char16_t* text = composition_->text.Text() ? composition_->text.Text() : u"";
    int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    if (!layout_->HasSelection()) layout_->SetCaretOffset(composition_start_);
    const UndoEvent* before = layout_->GetUndo().NewestUndo();
    if (layout_->InsertText(text, length, true, false) < 0) ReportOutOfMemory();
    const UndoEvent* newest = layout_->GetUndo().NewestUndo();
    // An unchanged newest event means nothing was recorded for this text, so there is nothing for
    // RemoveComposition to undo later.
    composition_event_ = newest != before ? newest : nullptr;
    int inserted = composition_event_ ? composition_event_->TextLength() : 0;
    // The cursor is relative to the composed text and held inside it: 9 with 4 units inserted
    // becomes 4.
    layout_->SetCaretOffset(composition_start_ + std::clamp(composition_->cursor, 0, inserted));
    RestartCaret();
    ScrollToCaret(true);
    Invalidate();
    return GetCaretRect();
}

// Inserts the final text the same way as a provisional one, then lets go of its event so that a
// later RemoveComposition leaves it in place. The start moves behind it, ready for a further
// composition.
void TextAreaWidget::OnImeResult() {
    (void)GetImeCompositionRect();
    int inserted = composition_event_ ? composition_event_->TextLength() : 0;
    layout_->SetCaretOffset(composition_start_ + inserted);
    composition_start_ = layout_->GetCaretOffset();
    composition_event_ = nullptr;
    composing_ = false;
}

// Cancelling removes text not yet accepted and puts the caret back to its start. After OnImeResult
// composing_ is already false, so accepted text stays even when cancel is set.
void TextAreaWidget::OnImeEnd(bool cancel) {
    if (cancel && composing_) {
        RemoveComposition();
        layout_->SetCaretOffset(composition_start_);
    }
    composing_ = false;
    composition_ = nullptr;
    composition_event_ = nullptr;
    remembered_column_ = layout_->GetCaretX();
    Invalidate();
}

}  // namespace velka
