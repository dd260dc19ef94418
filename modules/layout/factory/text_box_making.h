#pragma once

namespace velka {

class LayoutBox;
class MarkupElement;

// The text box of a text node (or of a BR shown as text), made by the line
// layout's own class; null when memory runs out.
bool CanMakeTextBox();
LayoutBox* MakeTextBox(MarkupElement* text);

}  // namespace velka
