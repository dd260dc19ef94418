#pragma once

#include "style/context/layout_context.h"

namespace velka {

class LayoutDocument;
class MarkupElement;

// One end of a text selection: the text node, the word's text (a pointer
// into the node's text), the offset inside that word, the x inside the
// word (-1 while not measured), the widths of the node's words before that
// word, and whether the offset is still to be derived from the x.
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
    int IsBefore(const SelectionPoint& other) const;
};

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
