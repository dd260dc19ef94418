#pragma once

#include <cstdint>

#include "core/messages/message_target.h"
#include "layout/content/container_content.h"

namespace velka {

class DrawingDevice;

// The content of a marquee (display wap-marquee): its content is laid out
// once, on lines that do not wrap (a horizontal marquee), and drawn moved
// by an offset that grows in steps while the box is painted. Each paint
// catches the offset up by whole steps for the time passed and asks,
// through a delayed core message, to be painted again after one step
// delay; a box that is not painted does not move.
class MarqueeContent : public ShrinkToFitContainer, public MessageTarget {
public:
    // Flags word: a step message is pending; the marquee finished; its
    // direction is reversed; it moves vertically; the completed loops.
    static constexpr std::uint32_t kStepPending = 1u << 16;
    static constexpr std::uint32_t kFinished = 1u << 17;
    static constexpr std::uint32_t kReversed = 1u << 18;
    static constexpr std::uint32_t kVertical = 1u << 19;
    static constexpr int kLoopShift = 20;
    // The step when the element's SCROLLAMOUNT gives none.
    static constexpr int kDefaultStep = 6;

    explicit MarqueeContent(LayoutBox* owner);
    // Leaves the global dispatcher.
    ~MarqueeContent() override;

    bool IsMarquee() override { return true; }
    // The box keeps the width it is offered; the content's length is
    // measured. Subscribes for the step message (-2 when that fails).
    [[nodiscard]] int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // Lines of a horizontal marquee do not wrap.
    std::int16_t GetInnerWidth(const CascadedProps& props) override;
    // The content's length: the widest line (horizontal) or the content's
    // height (vertical); the box does not shrink.
    void FitToContent(const CascadedProps& props, LayoutContext* context) override;
    // Draws the content moved by the offset.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    // The paint of the box at (x, y) on the device at now (milliseconds of
    // a clock): the offset catches up by whole steps, and one step message
    // is posted unless the marquee finished or one is pending. Answers the
    // flags word, or -2 when the message could not be posted.
    int AdvanceMarquee(const CascadedProps& props, int box_x, int box_y, DrawingDevice* device, double now);
    // The step message: the box's area is painted again.
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    std::int32_t Offset() const { return offset_; }
    std::uint32_t Flags() const { return flags_; }
    int ContentLength() const { return content_length_; }
    // The clock the marquee counts from (the first step is due at once).
    void SetNextStepTime(double time) { next_step_time_ = time; }
    // Milliseconds of the clock the paint walker reads.
    static double Now();

protected:
    // The box keeps the width it is offered.
    int TakeOfferedWidth(int offered) override { return offered; }

private:
    // How far the content is drawn moved, from the box's left or top.
    int Shift(const CascadedProps& props);
    // The room the content moves through: the inner width or height.
    int Room(const CascadedProps& props);

    std::int16_t content_length_ = 0;
    std::int32_t offset_ = 0;
    double next_step_time_ = 0;
    std::uint32_t flags_ = 0;
    std::int32_t box_y_ = 0;
    DrawingDevice* device_ = nullptr;
    bool subscribed_ = false;
};

}  // namespace velka
