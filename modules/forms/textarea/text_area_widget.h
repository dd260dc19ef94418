#pragma once

#include <memory>
#include <string>

#include "forms/textarea/text_area_layout.h"
#include "forms/widgets/widget.h"

namespace velka {

class ScrollbarWidget;
struct ImeCompositionText;

// A point right of every line of a text area.
inline constexpr int kFarRight = 10000;

// The multi-line text field of forms. Its text lives in a text area layout
// that wraps it at the view width (or only at hard breaks) and stores line
// ends as CR LF; a vertical scrollbar, and without wrapping a horizontal
// one, keep the caret in view. It takes the actions of the key setup
// section "Edit Widget" with moves by line (aiming at a remembered column)
// and by page, records its changes for "Undo" and "Redo", takes
// input-method compositions and exports its text with or without the soft
// breaks of its wrapped lines.
class TextAreaWidget : public Widget {
public:
    TextAreaWidget();
    ~TextAreaWidget() override;

    [[nodiscard]] int SetText(const char16_t* text) override;
    [[nodiscard]] int GetText(UniString& out) override;
    // With CR LF also at every wrapped line end when soft_breaks is set.
    void GetTextWithBreaks(std::u16string& out, bool soft_breaks) const { layout_->GetText(out, soft_breaks); }
    int GetTextLength(bool soft_breaks) const { return layout_->GetTextLength(soft_breaks); }
    int CopyText(char16_t* buffer, int count, bool soft_breaks) const {
        return layout_->CopyText(buffer, count, soft_breaks);
    }
    // Inserts at the caret, merging with typing: 0, or -2 (reported).
    [[nodiscard]] int InsertText(const char16_t* text, bool record);

    void SetWrap(bool wrap);
    bool IsWrapping() const { return wrap_; }
    void SetReadOnly(bool read_only) override;
    bool IsReadOnly() const { return read_only_; }
    // The height that shows every line, and the rectangle the text is
    // shown in (inside the frame, beside the scrollbars).
    int GetContentHeight() const;
    PlatformRect GetViewRect() const;

    void SelectAll();
    void Undo();
    void Redo();
    void Clear();
    void ScrollToCaret(bool scroll_document);
    void UpdateScrollbars();
    void ApplyFont();
    PlatformRect GetCaretRect() const;
    void PaintText(std::uint32_t text_color);
    int GetScrollX() const;
    int GetScrollY() const;
    int GetRememberedColumn() const { return remembered_column_; }
    bool IsCaretShown() const;
    bool IsOverstrike() const { return overstrike_; }
    ScrollbarWidget* GetVerticalScrollbar() const { return vertical_; }
    ScrollbarWidget* GetHorizontalScrollbar() const { return horizontal_; }

    bool HasSelection() override { return layout_->HasSelection(); }
    void ClearSelection() override;
    void GetSelection(int& start, int& end) override;
    void SetSelection(int start, int end) override;
    int FindText(const char16_t* pattern, int length, bool forward, bool match_case, bool whole_word, int origin,
                 bool select) override;
    void GetPreferredSize(int& width, int& height, int columns, int rows) override;
    PlatformRect GetImeCaretRect(ImeCompositionText* composition) override;
    PlatformRect GetImeCompositionRect() override;
    void OnImeResult() override;
    void OnImeEnd(bool cancel) override;

    int GetType() override { return kWidgetTypeTextArea; }
    const char16_t* GetContextName() const override { return u"Edit Widget"; }
    int OnUserAction(UserAction* action) override;
    void OnFocus(bool gained, int reason) override;

    // What the layout asks of its widget.
    void SetChanged() { changed_ = true; }
    bool IsComposing() const { return composing_; }
    // The composed text as offsets, for painting its marks.
    void GetComposition(int& start, int& length, int& clause_start, int& clause_length) const;
    void OnLayoutUpdated(const PlatformRect* dirty);
    // A scrollbar moved.
    void OnScrollbarMoved(bool horizontal, int old_value, int new_value);
    TextAreaLayout& Layout() { return *layout_; }
    // The text's origin in the widget: content corner, spacing, scroll.
    PlatformPoint TextOrigin() const;
    // 1 + 1.2 times the font size.
    static int LineHeightOf(const Widget* widget);

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;
    void OnTimer() override;
    void OnDispose() override;
    void OnFormatChanged() override;
    void OnResize(int width, int height) override;

private:
    class ScrollbarListener;

    void RunEditAction(int number, const std::u16string& typed);
    void ApplyEditAction(int number, const std::u16string& typed);
    void ConvertHexToUnicode();
    int OnKeyPress(UserAction* action);
    int QueryActionState(UserAction* action);
    void RestartCaret();
    void NotifyChange();
    void RemoveComposition();

    int remembered_column_ = 0;
    bool caret_off_ = true;
    bool wrap_ = true;
    bool read_only_ = false;
    bool changed_ = false;
    std::unique_ptr<TextAreaLayout> layout_;
    ScrollbarWidget* horizontal_ = nullptr;
    ScrollbarWidget* vertical_ = nullptr;
    std::unique_ptr<ScrollbarListener> horizontal_listener_;
    std::unique_ptr<ScrollbarListener> vertical_listener_;
    unsigned digit_accumulator_ = 0;
    bool overstrike_ = false;
    bool composing_ = false;
    int composition_start_ = 0;
    ImeCompositionText* composition_ = nullptr;
    const UndoEvent* composition_event_ = nullptr;
};

// Allocate and construct: 0, or -2 (the out-argument null).
[[nodiscard]] int CreateTextAreaWidget(TextAreaWidget*& out);

}  // namespace velka
