#pragma once

namespace velka {

class DocumentTree;
class MarkupElement;
struct CascadedProps;

// The pseudo kind of the copy that shows a replaced element's content.
inline constexpr int kElementContentCopy = 3;

// A replaced element (an IMG, an OBJECT, ...) of the HTML namespace
// without a content list that ::before or ::after rules match keeps an
// ordinary box for its generated content: its replaced content shows in a
// copy of the element inside that box.
bool NeedsElementContentCopy(const MarkupElement* element, const CascadedProps& props);

// Makes that copy: an element of the same type and attributes, made by
// layout, that takes over every child of the element except its ::before
// element and becomes the element's last child; its own box is made when
// the element's children are laid out. Nothing when the element has its
// copy already. 0, or -2 when memory ran out.
[[nodiscard]] int MakeElementContentCopy(MarkupElement* element, DocumentTree* tree);

}  // namespace velka
