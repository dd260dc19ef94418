/*
 * Turns a walk into plain text: words are copied as they are visited, while the box, line and row
 * callbacks put breaks and tabs between them. started_ and ended_ limit the output to the selected
 * range. break_state_ counts the line breaks since the last text and line_has_text_ tells whether
 * the line still needs ending, so nested boxes that open or close at one place don't pile up blank
 * lines.
 */
#include "layout/walkers/text_collect_walker.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/layout_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

TextCollectWalker::TextCollectWalker(LayoutDocument* document, const SelectionPoint& start, const SelectionPoint& end,
                                     char16_t* buffer, int capacity)
    : BoxWalker(document), start_(start), end_(end), started_(!start.element), buffer_(buffer), capacity_(capacity) {
    SetPass(0);
}

// A piece is copied whole or not at all, and the last unit of the buffer stays free. With a
// capacity of 10 and a count of 7, a piece of 2 is copied but one of 3 is only counted. The count
// has then reached the capacity, so nothing later is copied and the buffer holds an unbroken
// beginning of the text.
void TextCollectWalker::Write(const char16_t* text, int length) {
    if (buffer_ && count_ + length < capacity_) std::copy(text, text + length, buffer_ + count_);
    count_ += length;
}

void TextCollectWalker::WriteLineBreak() {
    Write(u"\r\n", 2);
    break_state_ = std::min(break_state_ + 1, 2);
}

int TextCollectWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    if (ended_) return 0;
    MarkupElement* element = box->GetElement();
    if (!started_ && element && element != start_.element && !element->IsAncestorOf(start_.element)) return 0;
    // A box opening after text starts a new line, and a P gets a second break. From state 0 a P
    // writes two breaks, from state 1 (a box has just closed) one, and from state 2 none.
    if (count_ > 0 && !box->IsTableCell() && BreaksAtBoxes()) {
        bool wrote = false;
        if (break_state_ == 0) {
            WriteLineBreak();
            wrote = true;
        }
        if ((break_state_ == 1 || wrote) && element && element->IsHtmlType(kTagP) && break_state_ < 2)
            WriteLineBreak();
        line_has_text_ = false;
    }
    return BoxWalker::EnterBox(parent, level, box, value);
}

void TextCollectWalker::LeaveBox(const CascadedProps& props, LayoutBox* box, int value) {
    (void)props, (void)value;
    MarkupElement* element = box->GetElement();
    // Leaving the end element or an ancestor of it ends the collection even if the end word was
    // never visited.
    if (element && end_.element && (element == end_.element || element->IsAncestorOf(end_.element))) {
        ended_ = true;
        return;
    }
    if (Collecting() && line_has_text_ && BreaksAtBoxes()) {
        if (box->IsTableCell()) {
            Write(u"\t", 1);
        } else {
            // The line has text that needs ending, so the state is reset for the break to count as
            // the first. Clearing line_has_text_ keeps enclosing boxes that close here from adding
            // more.
            break_state_ = 0;
            WriteLineBreak();
            line_has_text_ = false;
        }
    }
}

int TextCollectWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    (void)line, (void)element;
    if (ended_) return 0;
    int white_space = level ? level->properties.white_space : 0;
    // Only preformatted lines keep their breaks; elsewhere a wrapped line adds nothing.
    if (started_ && count_ > 0 && (white_space == kCssKeywordPre || white_space == kCssKeywordPreWrap))
        WriteLineBreak();
    line_has_text_ = true;
    break_state_ = 0;
    return 1;
}

void TextCollectWalker::LeaveRow(LayoutBox* row, TableContent* table, bool last) {
    (void)row, (void)table, (void)last;
    if (Collecting() && break_state_ == 0) WriteLineBreak();
}

void TextCollectWalker::VisitCollectHook() {
    if (Collecting()) WriteLineBreak();
}

void TextCollectWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    if (ended_) return;
    MarkupElement* element = text_box->GetElement();
    // Catches an end element that the walk passed without showing its text.
    if (end_.element && element != end_.element && end_.element->Precedes(element)) {
        ended_ = true;
        return;
    }
    int from = 0;
    int to = word.length;
    if (!started_) {
        // Both pointers lie in the same node's display text, so comparing them gives the order of
        // the words. If the start word itself isn't visited, collecting begins with the next one,
        // taken whole.
        if (element != start_.element || word.text < start_.text) return;
        started_ = true;
        if (word.text == start_.text) from = std::min(start_.offset, word.length);
    }
    bool at_end = element == end_.element && word.text >= end_.text;
    if (element == end_.element && word.text > end_.text) {
        ended_ = true;
        return;
    }
    if (at_end) to = std::min(end_.offset, word.length);
    if (to > from) Write(word.text + from, to - from);
    bool followed = (word.flags & TextWord::kFollowedBySpace) && props.white_space != kCssKeywordPreWrap;
    // An end inside the word drops the space after it: in a word of 5 characters, an end offset of
    // 3 writes no space, while 5 does.
    if (followed && !(at_end && to < word.length)) Write(u" ", 1);
    if (at_end) ended_ = true;
    line_has_text_ = true;
    break_state_ = 0;
}

}  // namespace velka
