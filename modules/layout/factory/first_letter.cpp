#include "layout/factory/first_letter.h"

#include "doctree/element/markup_element.h"

namespace velka {

int FirstLetterLength(const MarkupElement* text) {
    const MarkupElement* before = text ? text->PrevSiblingElement() : nullptr;
    if (!before || before->PseudoElementKind() != kFirstLetterElement) return 0;
    int length = 0;
    for (const MarkupElement* child = before->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->IsTextNode()) length += child->TextLength();
    return length;
}

}  // namespace velka
