#pragma once

#include "core/text/uni_string.h"
#include "layout/content/container_content.h"
#include "style/cascade/border_properties.h"

namespace velka {

// The content of the root box: the block container of the whole document.
// It also keeps the canvas background: the background of the element
// directly below the root (HTML), or, when that has none, of BODY, which
// then paints none of its own.
class ViewportContainer : public BlockContainer {
public:
    using BlockContainer::BlockContainer;

    // The canvas takes over the background (its image text copied); false
    // when memory ran out (the canvas then has none).
    bool TakeCanvasBackground(const BackgroundProperties& background, bool from_body);
    // The canvas background, null while it has neither colour nor image.
    const BackgroundProperties* GetCanvasBackground() const;
    bool CanvasFromBody() const { return from_body_; }

private:
    BackgroundProperties canvas_;
    UniString canvas_image_;
    bool from_body_ = false;
};

}  // namespace velka
