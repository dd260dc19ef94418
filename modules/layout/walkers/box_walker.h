#pragma once

#include <cstdint>

#include "layout/rect.h"
#include "style/context/layout_context.h"
#include "style/stack/cascade_walker.h"

namespace velka {

class BoxContent;
class CascadeEntry;
class DrawingDevice;
class LayoutBox;
class Line;
class MarkupElement;
class MarqueeContent;
class PositionedLink;
class ScrollableContainer;
class TableContent;
struct CascadedProps;

// One word of a text box as the text box hands it to a walker: its text,
// its measured width, the space after it (and the extra space a justified
// line gives it), its word flags (kSpaceEntry, kFollowedBySpace), its x
// on the line and the line's baseline, the word's offset in the node's
// text and the flags it is drawn with.
struct TextWord {
    static constexpr std::uint32_t kSpaceEntry = 0x10000000;
    static constexpr std::uint32_t kFollowedBySpace = 0x20000000;

    const char16_t* text = nullptr;
    int length = 0;
    int width = 0;
    int space = 0;
    int extra_space = 0;
    std::uint32_t flags = 0;
    int x = 0;
    int baseline = 0;
    int offset = 0;
    // The drawing device's text flags (transforms, small caps).
    int text_flags = 0;
};

// The element a walk looks for, in a chain: once one is reached the walk
// goes on towards the next record when it has the same key.
struct WalkTarget {
    MarkupElement* element = nullptr;
    WalkTarget* next = nullptr;
    int key = 0;
};

// A visitor of the laid-out box tree. The boxes and contents walk
// themselves and call the walker back; the walker decides through its
// answers which parts are entered, keeps the current translation of
// coordinates, may follow the path to a target element and can stop the
// walk. Each callback has the answer of a walker that wants everything and
// does nothing; derived walkers override what they serve.
//
// Passes: a walk that wants two passes per block (pass 1 backgrounds, pass
// 2 the foreground) starts in pass 1; 0 asks for a single pass.
class BoxWalker : public CascadeWalker {
public:
    explicit BoxWalker(LayoutDocument* document);
    ~BoxWalker() override = default;
    BoxWalker(const BoxWalker&) = delete;
    BoxWalker& operator=(const BoxWalker&) = delete;

    // The target was reached: 0 goes on (towards the next target of the
    // same key), otherwise the found value.
    virtual int SetFound(int value, LayoutBox* box);
    virtual DrawingDevice* GetDrawingDevice();
    // 1: every box is entered whatever the target.
    virtual int VisitsEveryBox() { return 0; }
    virtual int GetOriginX() = 0;
    virtual int GetOriginY() = 0;
    virtual void Translate(int dx, int dy) = 0;

    // A box asks to be entered: its element's level is pushed below the
    // parent level (after the levels of the element's ancestors between
    // them) and the element's text decorations begin (failure sets the
    // failed flag and answers 0). 1 enters.
    virtual int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value);
    virtual void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) { (void)props, (void)box, (void)value; }
    // The content of an inline holder (or one piece of it on a line): the
    // rectangle of the piece, first and last when it holds the holder's
    // left and right edges.
    virtual int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) {
        (void)level, (void)box, (void)rect, (void)first, (void)last;
        return 1;
    }
    virtual void LeaveBlockContent(CascadeEntry* level, LayoutBox* box) { (void)level, (void)box; }
    virtual int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
        (void)level, (void)line, (void)element;
        return 1;
    }
    virtual void LeaveLine(CascadeEntry* level, Line* line, MarkupElement* element) {
        (void)level, (void)line, (void)element;
    }
    virtual void BeginTextBox(const CascadedProps& props, LayoutBox* text_box) { (void)props, (void)text_box; }
    virtual void EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) {
        (void)props, (void)text_box, (void)x;
    }
    virtual int EnterScrollArea(const CascadedProps& props, ScrollableContainer* container, int width, int height) {
        (void)props, (void)container, (void)width, (void)height;
        return 1;
    }
    virtual void LeaveScrollArea() {}
    virtual int EnterRow(LayoutBox* row) {
        (void)row;
        return 1;
    }
    virtual void LeaveRow(LayoutBox* row, TableContent* table, bool last) { (void)row, (void)table, (void)last; }
    // A marquee's content is about to be walked, with the marquee's
    // properties.
    virtual void VisitMarquee(MarqueeContent* content, const CascadedProps& props) { (void)content, (void)props; }
    virtual void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
        (void)text_box, (void)props, (void)word;
    }
    virtual void VisitReplaced(const CascadedProps& props, BoxContent* content) { (void)props, (void)content; }
    virtual int VisitTable(CascadeEntry* level, TableContent* table, int top, int height) {
        (void)level, (void)table, (void)top, (void)height;
        return 1;
    }
    virtual void LeaveTable(TableContent* table) { (void)table; }
    // A forced line break in the text.
    virtual void VisitCollectHook() {}
    virtual void VisitRowEnd(LayoutBox* row, TableContent* table, CascadeEntry* level) {
        (void)row, (void)table, (void)level;
    }
    // An element passed over on the way to a target is offered first.
    virtual int EnterElement(MarkupElement* element, MarkupElement* context) {
        (void)element, (void)context;
        return 1;
    }

    // Moves the accumulated offset that positioned boxes and scrolled
    // containers add while their content is walked.
    void AddOffset(int dx, int dy) {
        offset_x_ += dx;
        offset_y_ += dy;
    }
    int OffsetX() const { return offset_x_; }
    int OffsetY() const { return offset_y_; }

    int Pass() const { return pass_; }
    void SetPass(int pass) { pass_ = pass; }
    Line* SkippedLine() const { return skipped_line_; }
    void SetSkippedLine(Line* line) { skipped_line_ = line; }
    bool HiddenText() const { return hidden_text_; }
    void SetHiddenText(bool on) { hidden_text_ = on; }
    WalkTarget* Target() const { return target_; }
    void SetTarget(WalkTarget* target) { target_ = target; }
    int Found() const { return found_; }
    // Whether the walk has ended: something was found or a step failed.
    [[nodiscard]] bool Stopped() const { return found_ || failed; }
    MarkupElement* PathElement() const { return path_element_; }
    void SetPathElement(MarkupElement* element) { path_element_ = element; }
    LayoutContext& Context() { return context_; }

    // Where a resumed text walk stands: the text node, its word index and
    // the x reached in it.
    MarkupElement* text_node = nullptr;
    int word_index = 0;
    int text_x = 0;
    // The entry of a stacking list the walk visits from its stacking
    // context (elsewhere the walk passes over boxes that a stacking list
    // holds).
    PositionedLink* stacked_visit = nullptr;
    // The justified line whose gaps the boxes on it count, and the gaps
    // between words passed on it so far.
    Line* gap_line = nullptr;
    int gaps_passed = 0;

protected:
    void SetFoundValue(int value) { found_ = value; }

private:
    int pass_ = 1;
    Line* skipped_line_ = nullptr;
    int offset_x_ = 0;
    int offset_y_ = 0;
    bool hidden_text_ = false;
    WalkTarget* target_ = nullptr;
    int found_ = 0;
    MarkupElement* path_element_ = nullptr;
    // The context through which the walk computes properties: it only
    // reads them.
    LayoutContext context_;
};

}  // namespace velka
