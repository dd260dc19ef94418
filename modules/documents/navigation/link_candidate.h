#pragma once

#include <cstdint>

namespace velka {

class MarkupElement;

// One rectangle of something the highlight can move to: a link, an image
// map's area, a form control or button, an element with a click handler
// or a scrollable area. An element broken over several lines has one
// candidate per line, all with the element's index. Rectangles are in the
// document coordinates of the candidate's frame, right and bottom one past
// the last pixel.
struct LinkCandidate {
    // Kind bits.
    static constexpr std::uint32_t kLink = 0x1;
    static constexpr std::uint32_t kClickHandler = 0x2;
    static constexpr std::uint32_t kFormControl = 0x4;
    static constexpr std::uint32_t kHeading = 0x8;
    static constexpr std::uint32_t kParagraph = 0x10;
    static constexpr std::uint32_t kImage = 0x80;
    static constexpr std::uint32_t kReservedKind = 0x100;
    static constexpr std::uint32_t kScrollable = 0x200;
    // No enclosing scrollable area.
    static constexpr int kNoContainer = -1;

    MarkupElement* element = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Every box piece of the candidate is visible (CSS visibility).
    bool visible = true;
    std::uint32_t kind = 0;
    // The position in its frame's list of the scrollable area around it.
    int container = kNoContainer;
    // The element's number in its frame's list (shared by its rectangles).
    int index = 0;

    bool IsFormControl() const { return (kind & kFormControl) != 0; }
    bool IsActive() const { return (kind & (kLink | kClickHandler | kFormControl)) != 0; }
    bool IsHeading() const { return (kind & kHeading) != 0; }
    bool IsParagraph() const { return (kind & kParagraph) != 0; }
    bool IsImage() const { return (kind & kImage) != 0; }
    bool IsLink() const { return (kind & kLink) != 0; }
    bool IsReservedKind() const { return (kind & kReservedKind) != 0; }
    bool IsScrollable() const { return (kind & kScrollable) != 0; }
    // Whether the element's HREF starts with "mailto:", "tel:" or "wtai:"
    // (letters of any case).
    bool IsMailto() const;
    bool IsTel() const;
    bool IsWtai() const;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

}  // namespace velka
