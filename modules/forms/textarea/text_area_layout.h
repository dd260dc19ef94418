#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/containers/list_head.h"
#include "forms/edit/undo_stack.h"
#include "forms/textarea/text_area_run.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class DrawingDevice;
class TextAreaWidget;

// The text model of a text area: the text as runs on visual lines, broken
// at the view width (or only at hard breaks), with the caret, the
// selection and the undo stack. Offsets count every hard break as its two
// characters CR LF; positions are document pixels from the text's origin
// before scrolling. Edits lay out only the paragraphs they touch and move
// the other runs; the area to repaint is gathered over one update and
// handed to the widget once.
class TextAreaLayout {
public:
    explicit TextAreaLayout(TextAreaWidget* owner);
    ~TextAreaLayout() { runs_.DeleteAll(); }
    TextAreaLayout(const TextAreaLayout&) = delete;
    TextAreaLayout& operator=(const TextAreaLayout&) = delete;

    // Replaces the text (not recorded), keeping the caret's offset where it
    // still lies in the text, else at the end. 0, or -2 (the layout keeps
    // what it made).
    [[nodiscard]] int SetText(const char16_t* text, int count);
    // Inserts at the caret in place of the selection; lone CR and LF become
    // CR LF. Recorded when record is set, joining a typing run when merge
    // is set. 0, or -2.
    [[nodiscard]] int InsertText(const char16_t* text, int count, bool record, bool merge);
    // Puts characters whose breaks are CR LF already (an undo event's) at
    // an offset, exactly there, with the caret after them; not recorded.
    [[nodiscard]] int InsertAt(int offset, const char16_t* text, int count);
    // Removes the selected characters (never the final break). 0, or -2.
    [[nodiscard]] int DeleteSelection(bool record);
    void SetViewSize(int width, int height);
    void SetWrap(bool wrap) { wrap_ = wrap; }
    // Lays the whole text out again (the view width or the font changed).
    [[nodiscard]] int Relayout();
    void SetLineHeight(int height) {
        if (height != line_height_) unit_widths_.clear();
        line_height_ = height;
    }
    int GetLineHeight() const { return line_height_; }
    int GetViewWidth() const { return view_width_; }
    int GetViewHeight() const { return view_height_; }
    int GetContentWidth() const { return content_width_; }
    int GetTotalHeight() const { return total_height_; }

    // The text, with CR LF also at every wrapped line end when soft_breaks
    // is set.
    int GetTextLength(bool soft_breaks) const;
    void GetText(std::u16string& out, bool soft_breaks) const;
    // At most count characters (a CR LF only whole), then a terminator;
    // the buffer holds count + 1. Answers the characters written.
    int CopyText(char16_t* buffer, int count, bool soft_breaks) const;

    // The caret.
    int GetCaretOffset() const;
    void SetCaretOffset(int offset);
    void MoveCaretToPoint(int x, int y);
    void MoveCaretByCharacter(bool forward);
    void MoveCaretByWord(bool forward);
    int GetCaretX() const { return caret_x_; }
    int GetCaretY() const { return caret_y_; }
    TextAreaRun* GetCaretRun() const { return caret_run_; }
    int GetCaretRunOffset() const { return caret_offset_; }
    // The caret's run height, or the line height without a caret run.
    int GetCaretHeight() const { return caret_run_ ? caret_run_->height : line_height_; }

    // The selection by offsets (a not above b; equal offsets select
    // nothing); ExtendSelection keeps the far end of a selection as anchor.
    void SelectOffsets(int a, int b);
    void ExtendSelection(int old_caret, int new_caret);
    void SelectAll();
    void ClearSelection();
    bool HasSelection() const { return selection_start_ >= 0 && selection_start_ != selection_end_; }
    int GetSelectionStart() const { return selection_start_; }
    int GetSelectionEnd() const { return selection_end_; }
    std::u16string GetSelectedText() const;

    // Updates nest; the outermost end repaints the gathered area and lets
    // the widget update its scrollbars.
    void BeginUpdate() { ++update_depth_; }
    void EndUpdate();
    void AddDirtyRect(const PlatformRect& rect);
    void InvalidateCaret();
    void PositionRuns();

    void Paint(DrawingDevice* device, std::uint32_t text_color);

    UndoStack& GetUndo() { return undo_; }
    TextAreaRun* FirstRun() const { return static_cast<TextAreaRun*>(runs_.First()); }
    TextAreaRun* LastRun() const { return static_cast<TextAreaRun*>(runs_.Last()); }
    // The offset of a run's first character.
    int OffsetOfRun(const TextAreaRun* run) const;

private:
    // Replaces the characters from start to end with the text (breaks as
    // CR LF) by laying the paragraphs around them out again.
    [[nodiscard]] int Replace(int start, int end, const std::u16string& text);
    // Lays paragraphs (text ending in CR LF) out into runs linked after
    // the given run (at the front for null). Answers the last run made.
    TextAreaRun* LayOut(const std::u16string& text, TextAreaRun* after, int& status);
    [[nodiscard]] bool LayOutParagraph(const char16_t* text, int length, ListHead& out);
    [[nodiscard]] bool AddLineRuns(const char16_t* text, int start, int end, ListHead& out);
    int MeasureRange(const char16_t* text, int start, int end);
    int TabWidth(int x);
    int FontOf(char16_t unit) const;
    void SetCaret(TextAreaRun* run, int offset);
    // The caret at the offset, or past the character it joined.
    void PlaceCaretAfter(int offset);
    // Where a character offset of a run lies on its line.
    int XInRun(const TextAreaRun* run, int offset);
    // The first run of the visual line that holds the run.
    TextAreaRun* LineStart(TextAreaRun* run) const;
    int WrapWidth() const { return wrap_ ? view_width_ : 0; }
    DrawingDevice* Device() const;

    TextAreaWidget* owner_;
    ListHead runs_;
    int selection_start_ = -1;
    int selection_end_ = -1;
    TextAreaRun* caret_run_ = nullptr;
    int caret_offset_ = 0;
    int caret_x_ = 0;
    int caret_y_ = 0;
    UndoStack undo_;
    bool wrap_ = true;
    int view_width_ = 0;
    int view_height_ = 0;
    int content_width_ = 0;
    int total_height_ = 0;
    int line_height_ = 0;
    int update_depth_ = 0;
    PlatformRect dirty_;
    bool dirty_valid_ = false;
    int font_number_ = 0;
    // Widths of single characters by font and unit.
    std::unordered_map<std::uint32_t, int> unit_widths_;
};

}  // namespace velka
