// The user actions of an edit field: the "Edit Widget" section's editing
// and movement actions, typed keys, state queries and searching.

#include <algorithm>
#include <new>

#include "core/status.h"
#include "forms/edit/caret_stops.h"
#include "forms/edit/edit_keys.h"
#include "forms/edit/edit_widget.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

// The character and word range actions are tested as one span, so their numbers must stay
// contiguous from kActionRangeNextCharacter to kActionRangePreviousWord.
bool IsRangeAction(int number) {
    return number == kActionRangeGoToLineStart || number == kActionRangeGoToLineEnd ||
           (number >= kActionRangeNextCharacter && number <= kActionRangePreviousWord);
}

// Range actions count as movements too. Code that treats the two kinds differently has to test
// IsRangeAction first, as ApplyEditAction does.
bool IsMovement(int number) {
    return number == kActionGoToLineStart || number == kActionGoToLineEnd ||
           (number >= kActionNextCharacter && number <= kActionPreviousWord) || IsRangeAction(number);
}

}  // namespace

// Returns 1 for an action the field has dealt with and 0 for one it leaves to others. An edit that
// changes nothing, such as Backspace at the start of the text, still returns 1.
int EditWidget::OnUserAction(UserAction* action) {
    if (!action) return 0;
    int number = action->Number();
    switch (number) {
        case kActionGo: return RunAction();
        case kActionSelectAll:
            SelectAll();
            if (WidgetListener* listener = GetListener()) listener->OnSelect(this);
            return 1;
        case kActionUndo: Undo(); return 1;
        case kActionRedo: Redo(); return 1;
        case kActionClear: Clear(); return 1;
        case kActionInsert: {
            if (read_only_) return 1;
            // Without a text of its own "Insert" pastes the clipboard.
            UniString pasted;
            // text may point into pasted, so pasted is declared outside the condition and lives
            // until InsertText has run.
            const char16_t* text = action->Text1().Text();
            if ((!text || !*text) && ReadClipboardText(pasted) >= 0) text = pasted.Text();
            (void)InsertText(text, false);
            ScrollToCaret(true);
            Invalidate();
            return 1;
        }
        case kActionToggleOverstrike: overstrike_ = !overstrike_; return 1;
        case kActionConvertHexToUnicode:
        case kActionDelete:
        case kActionDeleteWord:
        case kActionDeleteToEndOfLine:
        case kActionBackspace:
        case kActionBackspaceWord:
            RunEditAction(number, {});
            return 1;
        case kActionLeftAdjustText:
        case kActionRightAdjustText:
            if (!IsPageWidget()) return 0;
            SetTextAlign(number == kActionLeftAdjustText ? kAlignLeft : kAlignRight, true);
            return 1;
        case kActionStateQuery: return QueryActionState(action->Carried());
        // Key-down only feeds the accumulator that TypedText reads at a later key press. It
        // returns 0, so the key itself still counts as unhandled.
        case kActionKeyDown: AccumulateAltDigit(*action, digit_accumulator_); return 0;
        case kActionKeyPress: return OnKeyPress(action);
        default:
            if (!IsMovement(number)) return 0;
            RunEditAction(number, {});
            return 1;
    }
}

// Answers 1 after setting the enabled state of the queried action, and 0 with that action
// untouched when it is not one of those listed here.
int EditWidget::QueryActionState(UserAction* queried) {
    if (!queried) return 0;
    bool has_text = GetTextLength() > 0;
    switch (queried->Number()) {
        case kActionSelectAll: queried->SetEnabled(has_text); return 1;
        case kActionUndo: queried->SetEnabled(!read_only_ && undo_.CanUndo()); return 1;
        case kActionRedo: queried->SetEnabled(!read_only_ && undo_.CanRedo()); return 1;
        case kActionClear:
        case kActionDeleteWord: queried->SetEnabled(!read_only_ && has_text); return 1;
        case kActionInsert: queried->SetEnabled(!read_only_); return 1;
        default: return 0;
    }
}

int EditWidget::OnKeyPress(UserAction* action) {
    // With no bound action RunAction returns 0, which leaves Enter to the parent context;
    // FieldCore::OnUserAction submits the form from there.
    if (static_cast<unsigned>(action->data()) == kKeyEnter)
        return RunAction() ? 1 : 0;
    std::u16string typed = TypedText(*action, GetListener(), digit_accumulator_);
    if (typed.empty()) return 0;
    RunEditAction(kActionKeyPress, typed);
    return 1;
}

// Wraps ApplyEditAction with what follows an edit: scrolling, redrawing and notifying. The handler
// covers the whole body, so running out of memory while copying strings is reported here and does
// not reach the caller.
void EditWidget::RunEditAction(int number, const std::u16string& typed) try {
    if (read_only_) return;
    // This has to be a copy, because the edit changes the text behind GetValueText. Comparing it
    // afterwards means that a pure movement, or an edit that gives the same text, sends no change
    // notification.
    std::u16string before(text_.GetValueText());
    int selection_start = text_.GetSelectionStart();
    int selection_end = text_.GetSelectionEnd();
    if (!ApplyEditAction(number, typed)) return;
    ScrollToCaret(true);
    RestartCaret();
    Invalidate();
    if (before != text_.GetValueText()) {
        changed_ = true;
        NotifyChange();
    }
    bool moved = text_.GetSelectionStart() != selection_start || text_.GetSelectionEnd() != selection_end;
    // The listener hears of a selection only when its bounds changed and something is still
    // selected; a movement that merely clears the selection is not announced.
    if (moved && HasSelection())
        if (WidgetListener* listener = GetListener()) listener->OnSelect(this);
} catch (const std::bad_alloc&) {
    ReportOutOfMemory();
}

// Changes the text, selection and caret for one action. False means that the edit failed and
// RunEditAction stops; true also covers the case where there was nothing to do.
bool EditWidget::ApplyEditAction(int number, const std::u16string& typed) {
    const char16_t* value = text_.GetValueText();
    int length = GetTextLength();
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    bool selection = HasSelection();
    // These helpers return signed distances from the current caret, zero at the matching end of
    // the text. They read caret_ when called, so they must run before the caret is moved.
    auto next_stop = [&] { return caret_ < length ? NextCaretStop(value, length, caret_) - caret_ : 0; };
    auto previous_stop = [&] { return caret_ > 0 ? PreviousCaretStop(value, caret_) - caret_ : 0; };
    auto word = [&](int direction) { return GetWordDistance(value, length, caret_, direction, kWordDistanceLimit); };

    if (IsRangeAction(number)) {
        int delta = 0;
        switch (number) {
            case kActionRangeGoToLineStart: delta = -caret_; break;
            case kActionRangeGoToLineEnd: delta = length - caret_; break;
            case kActionRangeNextCharacter: delta = next_stop(); break;
            case kActionRangePreviousCharacter: delta = previous_stop(); break;
            case kActionRangeNextWord: delta = word(1); break;
            default: delta = word(-1); break;
        }
        // ExtendSelection needs the caret from before the move. With length 10 and the caret at 4,
        // going to the line end gives delta 6, extends from 4 and leaves the caret at 10.
        text_.ExtendSelection(caret_, delta);
        caret_ += delta;
        return true;
    }
    if (IsMovement(number)) {
        text_.ClearSelection();
        switch (number) {
            case kActionGoToLineStart: caret_ = 0; break;
            case kActionGoToLineEnd: caret_ = length; break;
            // A selection collapses to its edge instead of moving by a character: with 2 to 5
            // selected, next puts the caret at 5 and previous at 2. The bounds were read before
            // ClearSelection for this reason.
            case kActionNextCharacter: caret_ = selection ? end : caret_ + next_stop(); break;
            case kActionPreviousCharacter: caret_ = selection ? start : caret_ + previous_stop(); break;
            case kActionNextWord: caret_ += word(1); break;
            default: caret_ += word(-1); break;
        }
        return true;
    }
    if (number == kActionConvertHexToUnicode) {
        ConvertHexToUnicode();
        return true;
    }
    if (number == kActionKeyPress) {
        // Overstrike selects the character after the caret so that the typed one takes its place.
        // At the end of the text, or with a selection present, typing inserts as usual.
        if (overstrike_ && !selection && caret_ < length) text_.SetSelection(caret_, caret_ + next_stop());
        return InsertText(typed.c_str(), false) >= 0;
    }

    // Removals are made on a copy, which Replace then puts into the field. With a selection, each
    // of the delete and backspace actions removes just that selection.
    std::u16string work(value);
    if (selection) {
        if (!RemoveSelection(work)) return false;
    } else if (number == kActionBackspace || number == kActionBackspaceWord) {
        if (caret_ == 0) return true;
        int distance = number == kActionBackspace ? previous_stop() : word(-1);
        if (distance == 0) return true;
        // distance is negative here. With the caret at 5 and the previous stop at 3 it is -2, so
        // two units are removed from 3 on and the caret ends at 3.
        if (!RemoveRange(work, caret_ + distance, caret_ + distance, -distance)) return false;
        caret_ += distance;
    } else {
        if (caret_ >= length) return true;
        int count = number == kActionDelete ? next_stop() : number == kActionDeleteWord ? word(1) : length - caret_;
        // The caret is before the end here, so at least one unit can be removed even if the stop
        // or word search answers zero.
        count = std::max(count, 1);
        if (!RemoveRange(work, caret_, caret_, count)) return false;
    }
    if (!Replace(work)) return false;
    SnapCaret(false);
    return true;
}

// Replaces hexadecimal digits that end at the caret, or at the end of the selection, by the
// character they name. Without a selection the search may reach back to the start of the text.
void EditWidget::ConvertHexToUnicode() {
    int start = 0;
    int end = caret_;
    if (HasSelection()) GetSelection(start, end);
    unsigned code_point = 0;
    int first = FindHexDigits(text_.GetValueText(), start, end, code_point);
    std::u16string units = CodePointUnits(code_point);
    if (units.empty()) return;
    // Selecting the digits makes the insertion replace them. A code point above U+FFFF needs two
    // UTF-16 units, as 1F600 becomes D83D DE00, and then the second argument of InsertText is
    // true.
    text_.SetSelection(first, end);
    caret_ = end;
    (void)InsertText(units.c_str(), units.size() > 1);
}

// Runs the action bound to the field. Once an action is bound the result is 1 even if it could not
// be run, so Enter goes no further.
int EditWidget::RunAction() {
    UserAction* bound = GetAction();
    if (!bound) {
        NotifyChange();
        return 0;
    }
    if (!GlobalInputRouter) return 1;
    // A search action gets the field itself as its context and no text. Other actions run in the
    // parent context and carry the field's text as their first text.
    if (bound->Number() == kActionSearch) {
        (void)GlobalInputRouter->RunActionChain(bound, this, nullptr, 1, kInputProgram);
        return 1;
    }
    if (bound->SetText1(text_.GetValueText()) < 0) {
        ReportOutOfMemory();
        return 1;
    }
    (void)GlobalInputRouter->RunActionChain(bound, GetParentContext(), nullptr, 1, kInputProgram);
    return 1;
}

int EditWidget::FindText(const char16_t* pattern, int count, bool forward, bool match_case, bool whole_word,
                         int origin, bool select) {
    // Origin 1 searches from the start, 2 from the end and any other value from the caret. A match
    // at 4 with count 3 selects 4 to 7 and puts the caret at 7.
    int start = origin == 1 ? 0 : origin == 2 ? GetTextLength() : caret_;
    int found = SearchText(text_.GetValueText(), GetTextLength(), start, pattern, count, forward, match_case,
                           whole_word, HasSelection());
    if (found < 0) return 0;
    if (select) {
        text_.SetSelection(found, found + count);
        caret_ = found + count;
        ScrollToCaret(true);
        Invalidate();
    }
    return 1;
}

}  // namespace velka
