#pragma once

namespace velka {

class LayoutBox;
class MarkupElement;

// The text box of a text node (or of a BR shown as text). Text boxes are
// made by the line layout's own class; until it exists no text node gets a
// box.
bool CanMakeTextBox();
LayoutBox* MakeTextBox(MarkupElement* text);

}  // namespace velka
