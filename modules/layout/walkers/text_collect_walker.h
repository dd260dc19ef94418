#pragma once

#include "layout/walkers/box_walker.h"
#include "layout/walkers/text_selection.h"

namespace velka {

// Collects the text between two selection positions as the page shows it:
// blocks end their lines with "\r\n" (a P, which stands apart, with a blank
// line), table cells are separated by tabs and rows by line breaks. Every
// write is done only when it fits the buffer; the count always grows, so a
// walk with a null buffer measures. Walks in a single pass.
class TextCollectWalker : public BoxWalker {
public:
    // The content type of documents whose boxes end no lines.
    static constexpr int kUnbrokenContentType = 18;

    TextCollectWalker(LayoutDocument* document, const SelectionPoint& start, const SelectionPoint& end,
                      char16_t* buffer, int capacity);

    // Documents of this content type get no breaks at box boundaries.
    void SetContentType(int code) { content_type_ = code; }

    int VisitsEveryBox() override { return 1; }
    int GetOriginX() override { return 0; }
    int GetOriginY() override { return 0; }
    void Translate(int dx, int dy) override { (void)dx, (void)dy; }
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) override;
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void LeaveRow(LayoutBox* row, TableContent* table, bool last) override;
    void VisitCollectHook() override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;

    // The characters produced (written or, past the capacity, counted).
    int Count() const { return count_; }

private:
    void Write(const char16_t* text, int length);
    void WriteLineBreak();
    bool Collecting() const { return started_ && !ended_; }
    bool BreaksAtBoxes() const { return content_type_ != kUnbrokenContentType; }

    SelectionPoint start_;
    SelectionPoint end_;
    bool started_;
    bool ended_ = false;
    bool line_has_text_ = false;
    // 0 nothing written since the text, 1 one line break, 2 two.
    int break_state_ = 0;
    char16_t* buffer_;
    int capacity_;
    int count_ = 0;
    int content_type_ = 0;
};

}  // namespace velka
