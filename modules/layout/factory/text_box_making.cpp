#include "layout/factory/text_box_making.h"

namespace velka {

// Stand-in: the text box class belongs to the line layout, which is not
// built yet.
bool CanMakeTextBox() { return false; }

LayoutBox* MakeTextBox(MarkupElement* text) {
    (void)text;
    return nullptr;
}

}  // namespace velka
