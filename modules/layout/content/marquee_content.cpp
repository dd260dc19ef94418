/*
 * Keeps a marquee's offset moving and turns it into a translation of the laid-out content.
 * AdvanceMarquee adds the steps that are due, ends loops and posts one delayed message; OnMessage
 * answers it by invalidating the box, and the paint that follows can advance the offset again.
 * Shift derives the translation from the offset, the direction and the reversed flag, and Traverse
 * applies it. The word flags_ holds the box's x in its low 16 bits, the state bits above them and
 * the loop count on top, so a write to one part has to keep the others.
 */
#include "layout/content/marquee_content.h"

#include <chrono>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/element/attribute_entry.h"
#include "layout/boxes/layout_box.h"
#include "layout/walkers/box_walker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// marquee-direction values: content moving right, up, down (left is the
// initial value).
constexpr int kMarqueeLeftToRight = 129;
constexpr int kMarqueeUp = 164;
constexpr int kMarqueeDown = 165;
// The step delay of the initial "normal" speed.
constexpr int kNormalDelay = 85;

int VerticalEdges(const CascadedProps& props) {
    return props.border.top.width + props.border.bottom.width + props.padding_top + props.padding_bottom;
}

int HorizontalEdges(const CascadedProps& props) {
    return props.border.left.width + props.border.right.width + props.padding_left + props.padding_right;
}

}  // namespace

MarqueeContent::MarqueeContent(LayoutBox* owner) : ShrinkToFitContainer(owner), next_step_time_(Now()) {}

MarqueeContent::~MarqueeContent() {
    // Step messages carry this object's address, so the subscription must not outlive it.
    if (subscribed_ && GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
}

double MarqueeContent::Now() {
    using std::chrono::duration;
    using std::chrono::steady_clock;
    // A steady clock does not jump when the system time is set, so next_step_time_ stays
    // comparable.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int MarqueeContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    int answer = BlockContainer::ComputeSize(level, context);
    if (!subscribed_ && GlobalDispatcher) {
        // On failure subscribed_ stays false, and the next size computation tries again.
        if (GlobalDispatcher->Subscribe(this, MSG_MARQUEE_STEP, reinterpret_cast<std::uintptr_t>(this)) < 0) return -2;
        subscribed_ = true;
    }
    int direction = level->properties.marquee_direction;
    if (direction == kMarqueeUp || direction == kMarqueeDown)
        flags_ |= kVertical;
    else
        flags_ &= ~kVertical;
    return answer;
}

std::int16_t MarqueeContent::GetInnerWidth(const CascadedProps& props) {
    if (flags_ & kVertical) return ContainerContent::GetInnerWidth(props);
    return 0x7fff;
}

void MarqueeContent::FitToContent(const CascadedProps& props, LayoutContext* context) {
    (void)context;
    int length = (flags_ & kVertical) ? GetContentHeight() - props.border.top.width - props.padding_top
                                      : static_cast<int>(WidthWord2() & kMaximumMask);
    // The clamp keeps the length within the 16-bit field.
    content_length_ = static_cast<std::int16_t>(std::min(std::max(length, 0), 0x7fff));
}

int MarqueeContent::Room(const CascadedProps& props) {
    return (flags_ & kVertical) ? GetHeight() - VerticalEdges(props) : GetWidth() - HorizontalEdges(props);
}

int MarqueeContent::AdvanceMarquee(const CascadedProps& props, int box_x, int box_y, DrawingDevice* device,
                                   double now) {
    int delay = props.marquee_speed > 0 ? props.marquee_speed : kNormalDelay;
    MarkupElement* element = OwnerElement();
    // With a delay of 85, a step due at 1000 and now at 1200, the steps of 1000, 1085 and 1170 are
    // taken and the next is due at 1255.
    while (!(flags_ & kFinished) && now >= next_step_time_) {
        std::intptr_t step = element ? element->GetAttr(kAttrScrollamount, kValueNumber, 0, element->NamespaceIndex()) : 0;
        offset_ += step > 0 ? static_cast<int>(step) : kDefaultStep;
        next_step_time_ += delay;
        int room = Room(props);
        // A scroll runs until the content has left the room: room 200 and length 50 give 250. A
        // slide stops after the room (200), an alternate once the content touches the far side
        // (150).
        int end = room + content_length_;
        if (props.marquee_style == kCssKeywordSlide) end = room;
        if (props.marquee_style == kCssKeywordAlternate) end = room - content_length_;
        if (end < offset_) {
            if (props.marquee_style == kCssKeywordSlide) flags_ |= kFinished;
            // For a finished slide the flip makes offset 0 mean the far edge, so Shift leaves the
            // content resting there.
            if (props.marquee_style == kCssKeywordSlide || props.marquee_style == kCssKeywordAlternate)
                flags_ ^= kReversed;
            offset_ = 0;
            flags_ += 1u << kLoopShift;
        }
        int loops = static_cast<int>(flags_ >> kLoopShift);
        if (props.marquee_loop > 0 && loops >= props.marquee_loop) flags_ |= kFinished;
    }
    if (flags_ & (kFinished | kStepPending)) return static_cast<int>(flags_);
    // Only the low 16 bits are replaced; OnMessage casts them back to a signed 16-bit x.
    flags_ = (flags_ & ~0xFFFFu) | (static_cast<std::uint32_t>(box_x) & 0xFFFFu) | kStepPending;
    box_y_ = box_y;
    device_ = device;
    if (!GlobalDispatcher || !GlobalDispatcher->PostDelayedMessage(MSG_MARQUEE_STEP, reinterpret_cast<std::uintptr_t>(this),
                                                                   reinterpret_cast<std::intptr_t>(device), delay)) {
        // Without this the flag would block every later post, since no message will arrive to
        // clear it.
        flags_ &= ~kStepPending;
        return -2;
    }
    return static_cast<int>(flags_);
}

int MarqueeContent::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (message != MSG_MARQUEE_STEP || first != reinterpret_cast<std::uintptr_t>(this)) return 0;
    // Cleared before the device is compared, so the next paint can post again either way.
    flags_ &= ~kStepPending;
    auto* device = reinterpret_cast<DrawingDevice*>(second);
    if (device && device == device_)
        device->Invalidate(static_cast<std::int16_t>(flags_ & 0xFFFFu), box_y_, GetWidth(), GetHeight(), false);
    return 0;
}

int MarqueeContent::Shift(const CascadedProps& props) {
    int direction = props.marquee_direction;
    bool forward = direction == kMarqueeDown || direction == kMarqueeLeftToRight;
    bool reversed = (flags_ & kReversed) != 0;
    // True when the content moves towards the left or top. With extent 200 and length 50, a left
    // scroll at offset 60 is drawn at 140, a left alternate at 90.
    bool d = !forward != reversed;
    bool pulled = props.marquee_style == kCssKeywordAlternate ? d : forward;
    int extent = (flags_ & kVertical) ? GetHeight() : GetWidth();
    int shift = d ? extent - offset_ : offset_;
    return pulled ? shift - content_length_ : shift;
}

int MarqueeContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    walker->VisitMarquee(this, level->properties);
    // Read after the visit, so an offset advanced during it counts in this pass.
    int shift = Shift(level->properties);
    int dx = (flags_ & kVertical) ? 0 : shift;
    int dy = (flags_ & kVertical) ? shift : 0;
    walker->Translate(dx, dy);
    int result = ContainerContent::Traverse(walker, level);
    walker->Translate(-dx, -dy);
    return result;
}

}  // namespace velka
