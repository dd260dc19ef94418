#pragma once

namespace velka {

class ViewWindow;

// Paints a view window's content; set by the view's owner.
class ViewPaintListener {
public:
    virtual ~ViewPaintListener() = default;
    // Before the view hands its held-back invalidations to the system.
    virtual void OnBeforeUpdate() = 0;
    // Paint the rectangle (x, y, width, height) with the view's painter.
    virtual void OnPaint(int x, int y, int width, int height, ViewWindow* view) = 0;
};

}  // namespace velka
