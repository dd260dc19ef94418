#pragma once

#include <climits>

#include "layout/walkers/box_walker.h"

namespace velka {

// The clip rectangle of a walk in document coordinates, edges inclusive:
// what lies wholly outside it is not entered.
struct BorderSide;

struct ClipEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A clip that holds the whole page: a walk with it enters every box.
inline constexpr ClipEdges kClipEverything{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The base of the walkers that look at a part of the page (painting,
// highlighting, selecting, element rectangles): boxes, lines, rows and
// block contents outside the clip rectangle are not entered. Its origin is
// the drawing device's translation (the view offset), which boxes move
// while their content is walked; a walker may keep an origin of its own
// instead.
class ElementAreaWalker : public BoxWalker {
public:
    // Unbounded extents of a box or line.
    static constexpr int kUnboundedWidth = 0x7fff;
    static constexpr int kUnboundedHeight = 0x7fffffff;

    ElementAreaWalker(LayoutDocument* document, DrawingDevice* device, const ClipEdges& clip);

    int SetFound(int value, LayoutBox* box) override;
    DrawingDevice* GetDrawingDevice() override { return device_; }
    int GetOriginX() override;
    int GetOriginY() override;
    void Translate(int dx, int dy) override;
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    void LeaveBox(const CascadedProps& props, LayoutBox* box, int value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void LeaveLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    int EnterRow(LayoutBox* row) override;

    // Where the walk stands in document coordinates: the device's
    // translation less the one it had when the walk began.
    virtual void GetScrollOrigin(int& x, int& y);

    const ClipEdges& Clip() const { return clip_; }
    // 1 when the rectangle (x, y, width, height) in document coordinates
    // meets the clip; unbounded widths and heights reach any far edge.
    int MeetsClip(int x, int y, int width, int height) const;

protected:
    ClipEdges& MutableClip() { return clip_; }
    // The target element, null without a target.
    MarkupElement* TargetElement() const;
    // The element through which the walk reaches the target: the path
    // element, else the target itself.
    MarkupElement* PathOrTarget() const;
    // With a target and no path element: takes the highest container below
    // the element on the way to the target when the element leads there.
    void RecoverPath(MarkupElement* element);

private:
    DrawingDevice* device_;
    ClipEdges clip_;
    int base_x_ = 0;
    int base_y_ = 0;
    // The origin of a walk without a device (one that only measures).
    int own_x_ = 0;
    int own_y_ = 0;
};

// The width a border side takes: none when it has no style.
int UsedBorderWidth(const BorderSide& side);

// The extent of a box relative to its origin, with the overflow of flow
// boxes (what their content may paint outside them).
Rect BoxExtent(LayoutBox* box);

}  // namespace velka
