#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

class FloatBox;
class MarkupElement;
struct LayoutContext;

// The entry through which a float box sits in a list of a float area. It
// keeps the lowest bottom of the floats from its list's first entry up to
// itself (document y), so that a search from the last float upward stops
// where every float above has ended; it leaves its list when the box is
// deleted.
class FloatLink : public ListLink {
public:
    explicit FloatLink(FloatBox* box) : box_(box) {}
    ~FloatLink() override { Unlink(); }
    FloatLink(const FloatLink&) = delete;
    FloatLink& operator=(const FloatLink&) = delete;

    FloatBox* Box() const { return box_; }
    std::int32_t LowestBottom() const { return lowest_bottom_; }
    void SetLowestBottom(std::int32_t bottom) { lowest_bottom_ = bottom; }

private:
    FloatBox* box_;
    std::int32_t lowest_bottom_ = 0;
};

// The floats placed inside a box that starts a formatting context: the
// left and right floats of the current pass, and those of the previous
// pass that are not yet confirmed (pending). Containers ask it where room
// is left beside the floats. Floats keep document coordinates; the
// answers are relative to the drawing device's layout origin.
class FloatArea {
public:
    FloatArea() = default;
    // Unlinks every float (the boxes own their links).
    ~FloatArea();
    FloatArea(const FloatArea&) = delete;
    FloatArea& operator=(const FloatArea&) = delete;

    // Takes the float out of any list and appends it to the placed floats
    // of its side.
    void AddLeftFloat(FloatBox* box);
    void AddRightFloat(FloatBox* box);
    // The placed floats become pending: known, but not in force. A box
    // calls it before it lays its content out again.
    void SuspendFloats();
    // The pending floats inside the element, from the first pending one
    // on, are placed again and report their extent to their containers:
    // the element kept its layout, so its floats stay in force.
    void RestoreFloats(LayoutContext* context, const MarkupElement* element);
    // The float's size or place changed after it was added: the lowest
    // bottoms of its list are brought up to date from it on.
    void Refresh(FloatBox* box);
    // The top of the lower of the last placed left and right floats,
    // relative to the device origin (0 without floats): a new float may
    // not be placed higher.
    int GetLastFloatTop(LayoutContext* context) const;
    // The lowest bottom of the placed floats on the side of the clear value
    // (left, right or both), relative to the device origin; 0 for none or
    // another value.
    int GetClearance(LayoutContext* context, int clear) const;
    // Where a band of the needed width and height fits at y or below:
    // moves y down past floats only when needed, moves x right past the
    // left floats and narrows width to the room between the floats,
    // next_top becomes the top of the nearest float below y. With flag 0
    // floats made by an ALIGN attribute narrow the band but push nothing
    // down. Answers how far below y the room stays as it is.
    int FindSpace(LayoutContext* context, int& next_top, int& y, int& x, int& width, int flag, int needed_width,
                  int needed_height) const;

    const ListHead& PlacedLeft() const { return placed_left_; }
    const ListHead& PlacedRight() const { return placed_right_; }

private:
    // Appends the link to the list with its lowest bottom.
    static void Append(ListHead& list, FloatLink* link);
    static void MovePending(ListHead& placed, ListHead& pending, LayoutContext* context, const MarkupElement* element);

    ListHead placed_left_;
    ListHead placed_right_;
    ListHead pending_left_;
    ListHead pending_right_;
};

}  // namespace velka
