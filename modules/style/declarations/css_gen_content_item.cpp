/*
 * Copies and frees arrays of generated-content items together with the texts they point to.
 */
#include "style/declarations/css_gen_content_item.h"

#include <cstring>

#include "core/text/text_allocation.h"
#include "core/text/text_duplicates.h"

namespace velka {

CssGenContentItem* CopyGenContentItems(const CssGenContentItem* items, int count) {
    if (!items || count <= 0) return nullptr;
    auto* copy = TryAllocateArray<CssGenContentItem>(static_cast<std::size_t>(count));
    if (!copy) return nullptr;
    // Brings over types and numbers in one step; the text pointers are still the caller's until
    // the loop replaces them.
    std::memcpy(static_cast<void*>(copy), items, sizeof(CssGenContentItem) * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!copy[i].HasText() || !copy[i].text) continue;
        copy[i].text = DuplicateText(items[i].text);
        if (!copy[i].text) {
            // The items from i on still point to the caller's texts.
            FreeGenContentItems(copy, i);
            return nullptr;
        }
    }
    return copy;
}

void FreeGenContentItems(CssGenContentItem* items, int count) {
    if (!items) return;
    // The type tells which union member is in use, so a number is not freed as if it were a
    // pointer.
    for (int i = 0; i < count; ++i)
        if (items[i].HasText()) Deallocate(items[i].text);
    Deallocate(items);
}

}  // namespace velka
