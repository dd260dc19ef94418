#pragma once

namespace velka {

class BlockBox;
class MarkupElement;
struct LayoutContext;

// The floats placed inside a box that starts a formatting context: the
// left and right floats of the current pass, and those of the previous
// pass that are not yet confirmed. Containers ask it where room is left
// beside the floats. The boxes that own one make it with their float
// layout; until then no box owns an area and every container has the whole
// width.
class FloatArea {
public:
    virtual ~FloatArea() = default;

    virtual void AddLeftFloat(BlockBox* box) = 0;
    virtual void AddRightFloat(BlockBox* box) = 0;
    // The placed floats become pending: known, but not in force.
    virtual void SuspendFloats() = 0;
    // The pending floats inside the element are placed again.
    virtual void RestoreFloats(LayoutContext* context, MarkupElement* element) = 0;
    // The top of the last placed float, relative to the device origin: a
    // new float may not be placed higher.
    virtual int GetLastFloatTop(LayoutContext* context) = 0;
    // The lowest bottom of the placed floats on the side of the clear value
    // (left, right or both), relative to the device origin; 0 for none.
    virtual int GetClearance(LayoutContext* context, int clear) = 0;
    // The room at y (moved down past floats until the needed width fits):
    // x moves right past the left floats, width becomes the free width
    // between them, next_top the top of the nearest float below. Answers
    // how far down from y the room stays as it is.
    virtual int FindSpace(LayoutContext* context, int& next_top, int& y, int& x, int& width, int flag,
                          int needed_width, int needed_height) = 0;
};

}  // namespace velka
