/*
 * Keeps the canvas background with its own copy of the image text and hands it out only while it
 * has something to paint.
 */
#include "layout/content/viewport_container.h"

#include "layout/paint/box_decorations.h"

namespace velka {

bool ViewportContainer::TakeCanvasBackground(const BackgroundProperties& background, bool from_body) {
    canvas_ = background;
    from_body_ = from_body;
    if (background.image && canvas_image_.SetText(background.image) != 0) {
        canvas_.Reset();
        from_body_ = false;
        return false;
    }
    // Points at the copy, so the canvas does not depend on the caller's text.
    canvas_.image = background.image ? canvas_image_.Text() : nullptr;
    return true;
}

const BackgroundProperties* ViewportContainer::GetCanvasBackground() const {
    return canvas_.image || IsPaintedColor(canvas_.color) ? &canvas_ : nullptr;
}

}  // namespace velka
