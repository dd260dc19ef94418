#pragma once

#include <cstdint>

#include "layout/boxes/content_holder_box.h"

namespace velka {

class DrawingDevice;
struct BackgroundProperties;
struct BoxDecorations;

// A content holder that keeps how far its painted content reaches outside
// the box: the base of blocks, table cells and tables.
class FlowBox : public ContentHolderBox {
public:
    static constexpr std::int16_t kUnboundedRight = 0x7fff;
    static constexpr std::uint16_t kUnboundedTop = 0xffff;
    static constexpr std::int32_t kUnboundedBottom = 0x7fffffff;
    static constexpr std::int32_t kUnboundedTopY = static_cast<std::int32_t>(0xc0000000u);

    using ContentHolderBox::ContentHolderBox;

    int AddOverflow(const OverflowExtent& extent) override;
    void ClampBottomOverflow(int amount, int minimum) override;
    // The box with its overflow: the area its content may paint.
    OverflowExtent GetOverflowExtent();
    // The area the box clips its content to: the box less the right and
    // bottom borders with overflow hidden (when asked), narrowed by the
    // clip of an out-of-flow box.
    OverflowExtent GetClipExtent(const CascadedProps& props, bool with_borders);
    void ResetOverflow() { overflow_left_ = overflow_right_ = 0, overflow_top_ = 0, overflow_bottom_ = 0; }
    // Paints the box's background, outline and borders at the device
    // origin; the document's root element paints the canvas instead.
    void PaintBackground(CascadeEntry* level, LayoutDocument* document, DrawingDevice* device);
    // The background the box paints: its own; a table cell without one
    // takes its row's, group's or column's.
    virtual const BackgroundProperties& PaintedBackground(CascadeEntry* level);
    // Where the image of that background is placed: by default across the
    // box less its borders; a cell showing the background of its row,
    // group or column places it across that part.
    virtual void PositionBackgroundArea(CascadeEntry* level, BoxDecorations& decorations) {
        (void)level, (void)decorations;
    }
    // A box that paints no borders (an empty cell with empty-cells: hide).
    virtual bool HidesBorders(CascadeEntry* level) {
        (void)level;
        return false;
    }

    std::int16_t OverflowLeft() const { return overflow_left_; }
    std::int16_t OverflowRight() const { return overflow_right_; }
    std::uint16_t OverflowTop() const { return overflow_top_; }
    std::int32_t OverflowBottom() const { return overflow_bottom_; }

private:
    std::int16_t overflow_left_ = 0;
    std::int16_t overflow_right_ = 0;
    std::uint16_t overflow_top_ = 0;
    std::int32_t overflow_bottom_ = 0;
};

}  // namespace velka
