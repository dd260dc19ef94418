#pragma once

#include <cstdint>

namespace velka {

class CascadeEntry;
class LayoutBox;
class LayoutDocument;
class MarkupElement;
struct LayoutContext;

// What a list item keeps of its marker: its width (negative when the marker
// sits inside the content), its height, and the ordinal word: the item's
// number (bits 0-29), a marker image (bit 30), the image's size known
// (bit 31).
struct ListItemMarker {
    static constexpr std::uint32_t kNumberMask = 0x3fffffff;
    static constexpr std::uint32_t kHasImage = 1u << 30;
    static constexpr std::uint32_t kImageSizeKnown = 1u << 31;

    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t ordinal_word = 0;
};

// Numbers a list item and sizes its marker before its block layout: the
// number is the element's VALUE (at most 0x3fffffff), else one more than
// the list counter of the container's line-building state, which takes the
// number over; bullets are 10 pixels in the two narrowest layout modes and
// 15 otherwise, numbers as wide as their marker text plus 8; a list-style
// image of a known size gives its size (at least 15 wide). An inside
// marker's width is negative, an outside one's grows by the left padding.
void NumberListItem(MarkupElement* element, CascadeEntry* level, LayoutContext* context, ListItemMarker& marker);

// Where the numbering of a container's list items starts: an OL's START
// less 1, else 0.
int ListCounterStart(const MarkupElement* element);

// After a reflow a numbered item is marked dirty, so that the numbers are
// counted again.
void CheckListItemAfterReflow(LayoutBox* box, LayoutDocument* document, const ListItemMarker& marker);

}  // namespace velka
