/*
 * Creates text boxes with non-throwing new, so exhausted memory gives null.
 */
#include "layout/factory/text_box_making.h"

#include <new>

#include "layout/boxes/text_box.h"

namespace velka {

bool CanMakeTextBox() { return true; }

LayoutBox* MakeTextBox(MarkupElement* text) { return new (std::nothrow) TextBox(text); }

}  // namespace velka
