#pragma once

namespace velka {

class MarkupElement;

// The items a collection of an element-class kind rooted at an element
// holds, walked as the collection walks them (document order, the root
// excluded), for the table parts that count and find rows and cells
// without a collection object.
[[nodiscard]] int DomCountItems(const MarkupElement* root, int kind);
// The item at the index, null outside the range.
[[nodiscard]] MarkupElement* DomItemAt(const MarkupElement* root, int kind, int index);
// The index of the item, -1 when the collection does not hold it.
[[nodiscard]] int DomIndexOfItem(const MarkupElement* root, int kind, const MarkupElement* item);

}  // namespace velka
