#pragma once

#include "style/context/layout_context.h"

namespace velka {

class LayoutDocument;
class MarkupElement;
class TextBox;
struct WordInfo;

// One end of a text selection: the text node, the word's text (a pointer
// into the node's display text), the offset inside that word, the x inside
// the word (-1 while not measured), the widths of the node's words before
// that word as a walk counts them (for a text box's end point the width of
// its whole run), and whether the offset is still to be derived from the
// x.
struct SelectionPoint {
    MarkupElement* element = nullptr;
    const char16_t* text = nullptr;
    int offset = 0;
    int x = -1;
    int running_width = 0;
    bool derive_offset = false;

    // The same place in the text (element, word and offset).
    bool SamePlace(const SelectionPoint& other) const {
        return element == other.element && text == other.text && offset == other.offset;
    }
    // 1 when this end lies before the other in document order.
    bool IsBefore(const SelectionPoint& other) const;
};

// The first selectable point of a text box: the start of its first word
// that is not empty (its last word when all are). False, the point
// unchanged, when the node shows no text or the box holds no words.
bool GetTextStartPoint(TextBox* box, SelectionPoint& point);
// The last selectable point: the end of the box's last word, at x that
// word's width, the run's width the sum of all its words'. False as above.
bool GetTextEndPoint(TextBox* box, SelectionPoint& point);
// The same for the words of a text node.
bool GetTextStartPoint(MarkupElement* node, const WordInfo* words, int count, SelectionPoint& point);
bool GetTextEndPoint(MarkupElement* node, const WordInfo* words, int count, SelectionPoint& point);

// The text selection of a document's view, as layout keeps and paints it:
// a start and an end, and whether the selection is being made.
class LayoutTextSelection : public TextSelection {
public:
    // No start text, or the start and end at the same place and x.
    bool IsEmpty() const override;

    // Selects the whole text of an element, from its first text box to its
    // last: the selected flags of the text boxes between are set.
    void SelectElement(LayoutDocument* document, MarkupElement* element);
    // Clears the selected flags of the selected text boxes (repainting
    // them) and empties the selection.
    void Clear(LayoutDocument* document);
    // Keeps the selection valid when a node at one of its ends leaves the
    // tree: the end moves to the nearest text box inside the selection, or
    // the selection is cleared.
    void OnNodeRemoved(MarkupElement* node);

    SelectionPoint start;
    SelectionPoint end;
    bool active = false;

private:
    void Forget();
};

}  // namespace velka
