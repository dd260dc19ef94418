#pragma once

#include <cstdint>

#include "layout/content/box_content.h"

namespace velka {

// The content of an IMG (and of an INPUT of type image): a replaced item
// that sits on its line as one piece. It is sized by its width and height
// styles, else by the size of its decoded image as the document knows it
// (the other side following the image's ratio), else by its alternative
// text, which it then paints in a frame; a missing image sized by both
// styles shows its ALT text in that size.
// The document draws the decoded image into the content box.
class ImageContent : public BoxContent {
public:
    using BoxContent::BoxContent;

    int GetWidth() override { return width_; }
    std::int32_t GetHeight() override { return height_; }
    std::int32_t GetContentHeight() override { return height_; }
    std::int32_t GetBaseline() override { return height_; }
    int IsReplaced() override { return 1; }
    int IsImage() override { return 1; }
    int IsReplacedKind() override { return 1; }
    int ShrinksExtrasToFit() override { return 1; }
    // The width the line building of the small-screen modes places: the
    // whole box width (a percentage width is taken as auto here).
    int GetPreferredWidth() override { return width_; }

    // kSizeChanged when the size (with borders and paddings) changed, else
    // kSizeUnchanged.
    int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // Nothing inside to lay out: the element's level is finished.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    // The walker is offered the replaced item at its place.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    // The alternative text in a frame when it stands for the image, else
    // the image as the document has decoded it: 0, or a negative status.
    int Paint(LayoutContext* context) override;

    // Whether the alternative text stands for the image.
    bool ShowsAltText() const { return alt_shown_; }

private:
    // The alternative text: ALT, else "Image".
    const char16_t* AltText() const;

    int width_ = 0;
    std::int32_t height_ = 0;
    // Where the content box lies inside the borders and paddings, and the
    // colour and face its text is drawn in.
    int inset_x_ = 0;
    int inset_y_ = 0;
    int inner_width_ = 0;
    int inner_height_ = 0;
    std::int32_t color_ = 0;
    int font_number_ = -1;
    bool alt_shown_ = false;
};

}  // namespace velka
