#pragma once

#include <cstdint>

#include "layout/content/box_content.h"

namespace velka {

class MarkupElement;
struct CascadedProps;

// The elements whose replaced content is an inline frame showing a
// document: an IFRAME, and an OBJECT whose data is a document.
bool IsInlineFrameElement(const MarkupElement* element);

// The content of a box shown as one object of a size instead of laid out
// from child elements: an inline frame (IFRAME, or an OBJECT whose data is
// a document), and below it the image content. The box keeps its size with
// borders and paddings, which of its sides are percentages, where the size
// came from and the width it reports as preferred. An inline frame is
// 300 x 150 unless its styles say otherwise; its document's frame shows the
// element's source inside its borders.
class ReplacedContent : public BoxContent {
public:
    // The largest side a replaced object gets.
    static constexpr int kLargestSide = 32767;

    using BoxContent::BoxContent;

    int GetWidth() override { return width_; }
    std::int32_t GetHeight() override { return height_; }
    std::int32_t GetContentHeight() override { return height_; }
    // The baseline is the bottom.
    std::int32_t GetBaseline() override { return height_; }
    // 0 when the width is a percentage, else the width with borders and
    // paddings gathered for the line.
    int GetPreferredWidth() override { return width_is_percent_ ? 0 : preferred_width_; }
    // Whether the height is a percentage of the container's.
    bool HasStoredSize() override { return height_is_percent_; }
    bool IsReplaced() override { return true; }
    bool IsFrameHolder() override { return true; }
    bool IsReplacedKind() override { return true; }
    int ShrinksExtrasToFit() override { return 1; }

    // Whether the kind may be sized 0 wide (an inline frame may, an image
    // may not).
    virtual int MayBeZeroWide() { return 1; }
    // Whether fitting to a small screen adds the paddings back to the width.
    virtual int AddsPaddingWhenFitted() { return 0; }
    // Whether the width is a length (neither auto nor a percentage).
    bool HasFixedWidth() const { return fixed_width_; }
    // The max-width the object was last sized with (-1 for none): on a
    // small screen its line-fit hint fits it within that.
    int GetFitMaximum() const { return fit_maximum_; }
    // The least and the most width of the box in the layout mode: 0 when the
    // width is a percentage. The small-screen modes may shrink the content
    // to nothing, leaving the borders and paddings.
    int GetMinMaxWidths(int layout_mode, int& minimum, int& maximum);
    // The widths its line counts: an inline frame whose width is a
    // percentage may be squeezed to nothing and wants its default width
    // with its borders and paddings (1). Any other object counts as wide as
    // it is (0).
    int GetMinMaxWidths(int& minimum, int& maximum) override;

    // The inline frame's size: its styles, else 300 x 150 (a percentage
    // height without a height to take it from is that part of 150).
    // kSizeChanged or kSizeUnchanged.
    int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // Nothing inside to lay out: the element's level is finished.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    // Once laid out as a block, a float or a positioned box, the box tells
    // its container where it ends (as a container's content does), so that
    // the container holds it at the size it took.
    void UpdateBoxSize(LayoutContext* context) override;
    // The walker is offered the replaced item at its place.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    // An inline frame's view goes where its content box is painted, and
    // shows only while its element is visible.
    int Paint(LayoutContext* context, bool visible) override;

protected:
    // Stores the size with borders and paddings and the percentage marks:
    // kSizeChanged when it differs from the one before.
    int StoreSize(int width, int height);
    // Where the content box lies inside the borders and paddings.
    void StoreInsets(const CascadedProps& props);

    bool width_is_percent_ = false;
    bool height_is_percent_ = false;
    // The size came from the object itself (the decoded image).
    bool from_object_ = false;
    // The alternative text is shown (or would be, should the image fail).
    bool alt_shown_ = false;
    bool fixed_width_ = false;
    std::int16_t fit_maximum_ = -1;
    int preferred_width_ = 0;
    // The borders and paddings at the last size computation.
    int horizontal_extras_ = 0;
    int vertical_extras_ = 0;
    int inset_x_ = 0;
    int inset_y_ = 0;

    friend int ComputeReplacedSize(ReplacedContent* content, CascadeEntry* level, LayoutContext* context, int& width,
                                   int& height, int& extras, bool keep_ratio);

private:
    int width_ = 0;
    std::int32_t height_ = 0;
};

// The size rule of every replaced kind. Width and height come in as the
// object's own content size (without borders and paddings) and leave as the
// used one: the height and width styles replace them, min- and max-width
// and -height clamp them (the minimum wins), a small-screen line-fit hint
// fits the object beside the other content of its line, shrinking extras
// (the horizontal borders and paddings, in and out) for kinds that give
// them up, and with keep_ratio a changed side scales the other. Answers the
// width before clamping.
int ComputeReplacedSize(ReplacedContent* content, CascadeEntry* level, LayoutContext* context, int& width,
                        int& height, int& extras, bool keep_ratio);

// The horizontal and vertical borders plus paddings of a box.
int HorizontalExtras(const CascadedProps& props);
int VerticalExtras(const CascadedProps& props);

}  // namespace velka
