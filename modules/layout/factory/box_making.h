#pragma once

#include "layout/factory/box_classes.h"

namespace velka {

class BoxContent;
class LayoutBox;
class MarkupElement;

// Whether objects of the class can be made. Table captions, inline
// frames, form controls and buttons have no classes yet: the factory gives
// their elements no box.
bool CanMake(BoxClass box);
bool CanMake(ContentClass content);

// A new content of the class, owned by nobody yet; null when memory runs
// out or the class cannot be made (kNone included).
BoxContent* MakeContent(ContentClass content);

// A new box of the class for the element, owning the content (which learns
// its box); null when memory runs out or the class cannot be made (the
// content then stays the caller's).
LayoutBox* MakeBox(BoxClass box, MarkupElement* element, BoxContent* content);

}  // namespace velka
