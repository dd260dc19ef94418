#pragma once

#include <string>

#include "forms/edit/undo_stack.h"
#include "forms/text/widget_string.h"
#include "forms/widgets/widget.h"

namespace velka {

struct ImeCompositionText;

// The longest text an edit field takes by typing or pasting unless its
// owner sets another maximum.
inline constexpr int kDefaultEditMaxLength = 0xFFFA;

// The single-line text field of forms (text and password inputs), of the
// file chooser and of the application's own dialogs. The text lives in a
// widget string (masked for passwords); a caret and a selection move over
// it by character and word, and the text scrolls sideways to keep the
// caret in view. Every change is recorded for "Undo" and "Redo"; typed
// characters merge into one event. It takes the actions of the key setup
// section "Edit Widget", input-method compositions and searches, and
// reports changes, selections and the loss of focus after a change to its
// listener. Line breaks never enter it: an inserted text ends before its
// first CR or LF.
class EditWidget : public Widget {
public:
    EditWidget();

    // The value. SetText replaces it unless it is the same (emptying the
    // undo lists) and is not cut to the maximum length.
    [[nodiscard]] int SetText(const char16_t* text) override;
    [[nodiscard]] int GetText(UniString& out) override;
    int GetTextLength() const { return text_.GetValueLength(); }
    const char16_t* GetValueText() const { return text_.GetValueText(); }
    // At most count characters from start, then a terminator; the buffer
    // holds count + 1 characters.
    void CopyText(char16_t* buffer, int count, int start) const;
    // Inserts at the caret in place of the selection: cut to the maximum
    // length and before the first line break. 0, or -2 (reported).
    [[nodiscard]] int InsertText(const char16_t* text, bool no_merge);

    void SetCaretPosition(int index);
    int GetCaretPosition() const { return caret_; }
    void SetReadOnly(bool read_only) override;
    bool IsReadOnly() const { return read_only_; }
    // Empties the undo lists.
    void SetMaxLength(int length);
    int GetMaxLength() const { return text_.GetMaxLength(); }
    void SetPasswordMode(bool on);
    // The drop-down's own field reports no changes.
    void SetNoChangeNotify(bool on) { no_change_notify_ = on; }

    bool HasSelection() override;
    void ClearSelection() override;
    void GetSelection(int& start, int& end) override;
    void SetSelection(int start, int end) override;
    void SelectAll();

    void Undo();
    void Redo();
    void Clear();
    const UndoStack& GetUndoStack() const { return undo_; }

    // Scrolls sideways so that the caret shows, and with scroll_document
    // also the page around a page widget.
    void ScrollToCaret(bool scroll_document);
    void ResetScroll() { scroll_offset_ = 0; }
    int GetScrollOffset() const { return scroll_offset_; }
    // The widget less its frame and the edit spacing.
    PlatformRect GetTextRect() const;
    // Whether the caret is drawn now: focused, editable, in its on phase.
    bool IsCaretShown() const;
    WidgetString& Text() { return text_; }

    // 1 when found (and, with select, selected with the caret after it).
    int FindText(const char16_t* pattern, int length, bool forward, bool match_case, bool whole_word, int origin,
                 bool select) override;
    // What "Go" and Enter do: run the widget's bound action (a "Search"
    // from the field itself, any other from its parent with the field's
    // text); without one, report a change and answer 0.
    virtual int RunAction();

    void GetPreferredSize(int& width, int& height, int columns, int rows) override;
    PlatformRect GetImeCaretRect(ImeCompositionText* composition) override;
    PlatformRect GetImeCompositionRect() override;
    void OnImeResult() override;
    void OnImeEnd(bool cancel) override;

    int GetType() override { return kWidgetTypeEdit; }
    const char16_t* GetContextName() const override { return u"Edit Widget"; }
    int OnUserAction(UserAction* action) override;
    void OnFocus(bool gained, int reason) override;

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;
    void OnTimer() override;
    void OnResize(int width, int height) override;

private:
    // The actions that change the text or move the caret, then the common
    // end: scrolling, the caret, the listener.
    void RunEditAction(int number, const std::u16string& typed);
    // One action's work on the value; answers false when it stopped for
    // lack of memory.
    bool ApplyEditAction(int number, const std::u16string& typed);
    // Removes the selection (recorded) from the work text.
    bool RemoveSelection(std::u16string& work);
    // Removes count characters from index, recorded with the caret at the
    // position.
    bool RemoveRange(std::u16string& work, int position, int index, int count);
    void ConvertHexToUnicode();
    int OnKeyPress(UserAction* action);
    int QueryActionState(UserAction* action);
    // Replaces the shown text with the work text: false (reported) when
    // out of memory.
    bool Replace(const std::u16string& work);
    void RestartCaret();
    // Keeps the caret off the inside of a character whose parts an edit
    // joined (a mark after a new base, the halves of a pair).
    void SnapCaret(bool forward);
    void NotifyChange();
    PlatformRect CompositionRect();
    // Takes the composition back out of the text when it is the newest
    // undo event.
    void RemoveComposition();

    UndoStack undo_;
    int caret_ = 0;
    bool caret_off_ = false;
    bool changed_ = false;
    bool read_only_ = false;
    bool had_focus_ = false;
    bool no_change_notify_ = false;
    unsigned digit_accumulator_ = 0;
    int scroll_offset_ = 0;
    WidgetString text_;
    bool overstrike_ = false;
    bool composing_ = false;
    int composition_start_ = 0;
    ImeCompositionText* composition_ = nullptr;
    // The undo event of the composition in the text, to take it out again.
    const UndoEvent* composition_event_ = nullptr;
};

// Allocate and construct: 0, or -2 (the out-argument null).
[[nodiscard]] int CreateEditWidget(EditWidget*& out);

}  // namespace velka
