#pragma once

#include <cstdint>

#include "layout/content/container_content.h"
#include "platform/input/focus_target.h"
#include "render/widgets/widget_listener.h"

namespace velka {

class DrawingDevice;
class PageScrollbar;

// The content of a block whose overflow is scroll or auto: the content is
// laid out at its full size and shown through the box, with a vertical
// scrollbar at its right edge and a horizontal one at its bottom. The
// scrollbars move the content; so do the keys of the key setup section
// "Scrollable Container" while the container's focus face holds the focus.
// The scroll position is kept in the element, so that it survives a
// rebuilt box.
//
// Whether the vertical scrollbar is needed is known only at the end of a
// pass: a pass that finds the content taller than the box asks for another
// one, which shows the scrollbar and lays the lines out narrower.
class ScrollableContainer : public BlockContainer {
public:
    // Flags: the vertical scrollbar is shown in this pass, it is needed
    // (found by the last pass), the horizontal one is needed and shown,
    // the overflow is auto.
    static constexpr std::uint32_t kVerticalShown = 1u << 0;
    static constexpr std::uint32_t kVerticalNeeded = 1u << 1;
    static constexpr std::uint32_t kHorizontalNeeded = 1u << 2;
    static constexpr std::uint32_t kOverflowAuto = 1u << 3;
    // Pixels of one "Scroll up" (down, left, right) step, the line step of
    // the scrollbars, and what a page step leaves of the visible length.
    static constexpr int kScrollStep = 40;
    static constexpr int kLineStep = 30;
    static constexpr int kPageOverlap = 20;

    explicit ScrollableContainer(LayoutBox* owner);
    // Stores the scroll position in the element and hands the scrollbars
    // to the deferred widget deletion.
    ~ScrollableContainer() override;

    ScrollableContainer* GetScrollableContainer() override { return this; }
    int ShowsVerticalScrollbar() override { return (flags_ & kVerticalShown) ? 1 : 0; }
    int ShowsHorizontalScrollbar() const { return (flags_ & kHorizontalNeeded) ? 1 : 0; }
    std::uint32_t Flags() const { return flags_; }
    std::int32_t ContentHeight() const { return content_height_; }
    std::int32_t ContentWidth() const { return content_width_; }

    // A fresh pass makes the scrollbars (3 when that fails), stores their
    // position in the element and lays the content out moved by it.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    // A changed used width forgets which scrollbars are needed.
    [[nodiscard]] int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // The box stops at its height or maximum height and reports no
    // overflow: what its content reaches beyond it is scrolled to.
    void UpdateHeight(const CascadedProps& props, int bottom, int top_margin, int negative_margin, int pending_bottom,
                      const Rect* overflow) override;
    // Measures the content: content beyond the box's height or maximum
    // height needs the vertical scrollbar. Sets the scrollbars' ranges
    // and steps; a vertical scrollbar that comes or goes asks for another
    // pass.
    void UpdateBoxSize(LayoutContext* context) override;
    void CheckAfterReflow(LayoutDocument* document) override;
    std::uint32_t ResetWidths() override;
    // Lines are narrower by a shown vertical scrollbar.
    std::int16_t GetInnerWidth(const CascadedProps& props) override;
    // Walks the content clipped to the inside of the box less the
    // scrollbars, moved by the scroll position.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;

    // Places the scrollbars at the box whose corner is at the device's
    // origin and draws them.
    void PaintScrollbars(const CascadedProps& props, DrawingDevice* device);
    // The box's area is drawn again after its content moved.
    void ScrollBy(int dx, int dy);
    // Moves the scrollbars to the position (each within its range): 1, or
    // 0 without scrollbars.
    int ScrollTo(int x, int y);
    // The scroll actions of the focus face: 1 when handled.
    int HandleAction(int action, int count);
    FocusTarget* GetFocusFace() { return &focus_face_; }

    // The scroll position (0 without scrollbars).
    int GetScrollX() const;
    int GetScrollY() const;
    PageScrollbar* VerticalScrollbar() const { return vertical_; }
    PageScrollbar* HorizontalScrollbar() const { return horizontal_; }

private:
    class FocusFace : public FocusTarget {
    public:
        explicit FocusFace(ScrollableContainer* owner) : owner_(owner) {}
        const char16_t* GetContextName() const override { return u"Scrollable Container"; }
        int OnUserAction(UserAction* action) override;

    private:
        ScrollableContainer* owner_;
    };
    // Moves the content when a scrollbar moves.
    class Listener : public WidgetListener {
    public:
        explicit Listener(ScrollableContainer* owner) : owner_(owner) {}
        void OnScroll(ScrollbarControl* scrollbar, int old_value, int new_value, int reason) override;

    private:
        ScrollableContainer* owner_;
    };

    // The content's extent from its lines and blocks (not its floats or
    // positioned descendants): the width from the
    // box's left edge, the height from the content's top, with the
    // paddings; content wider than the box needs the horizontal
    // scrollbar, whose height the extent then includes.
    void MeasureContent(const CascadedProps& props);
    // Makes the missing scrollbars: false when that failed.
    bool EnsureScrollbars();
    void StoreScrollPosition();
    int VerticalThickness() const;
    int HorizontalThickness() const;
    void PlaceScrollbars(const CascadedProps& props, DrawingDevice* device);

    FocusFace focus_face_;
    Listener listener_;
    std::uint32_t flags_ = 0;
    std::int32_t content_height_ = 0;
    std::int32_t content_width_ = 0;
    // Where the box was last painted, and on which device.
    std::int32_t document_x_ = 0;
    std::int32_t document_y_ = 0;
    DrawingDevice* device_ = nullptr;
    // How far the device's origin was moved for the pass.
    int moved_x_ = 0;
    int moved_y_ = 0;
    bool moved_ = false;
    PageScrollbar* vertical_ = nullptr;
    PageScrollbar* horizontal_ = nullptr;
};

}  // namespace velka
