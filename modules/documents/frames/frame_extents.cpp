/*
 * Turns the sizes asked for along one side of a frameset into lengths and positions for its
 * children. Percents are first cut to a sum of 100, then pixel children are served, then percent
 * ones, and relative ones divide the remainder by weight. Sums run in 64 bits and are clamped on
 * the way back to int. The results are written into the caller's vector, whose first position is
 * the origin for the others.
 */
#include "documents/frames/frame_extents.h"

#include <algorithm>
#include <cstdint>

namespace velka {

namespace {

// Percent children beside pixel ones get at least this many pixels each
// while the pixels leave room.
constexpr int kLeastPercentLength = 25;

// The bound is half the int range, so even two clamped values added together still fit an int.
int Clamped(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -0x3fffffff, 0x3fffffff));
}

// A pixel entry on the screen: scaled for expanded frames, then zoomed.
int PixelLength(int value, const FrameSharing& sharing) {
    // Each division drops its fraction, so the order matters. With a scale of 3/4 and a zoom of
    // 150, an entry of 200 becomes 150 and then 225. A denominator of 0 means no scaling.
    std::int64_t length = value;
    if (sharing.scale_denominator > 0) length = length * sharing.scale_numerator / sharing.scale_denominator;
    if (sharing.zoom != 100) length = length * sharing.zoom / 100;
    return Clamped(length);
}

// Places the children one after another from the first child's place.
void PlaceInOrder(std::vector<FrameExtent>& children, int border) {
    for (std::size_t i = 1; i < children.size(); ++i)
        children[i].position = Clamped(std::int64_t{children[i - 1].position} + children[i - 1].length + border);
}

}  // namespace

void NormalizeFramePercents(std::vector<FrameExtent>& children) {
    std::int64_t sum = 0;
    for (const FrameExtent& child : children)
        if (child.type == FrameSizeType::kPercent) sum += child.value;
    // Smaller sums stay as they are, and the division below never meets a sum of 0. Above 100 the
    // values shrink in proportion: 80, 70 and 50 become 40, 35 and 25. Rounding down can leave the
    // new sum just under 100.
    if (sum <= 100) return;
    for (FrameExtent& child : children)
        if (child.type == FrameSizeType::kPercent) child.value = static_cast<int>(child.value * std::int64_t{100} / sum);
}

void ShareFrameExtents(std::vector<FrameExtent>& children, const FrameSharing& sharing) {
    if (children.empty()) return;
    NormalizeFramePercents(children);
    const int border = sharing.border;
    std::int64_t avail = sharing.extent;
    std::int64_t pixel_total = 0;
    std::int64_t percent_sum = 0;
    std::size_t pixel_count = 0;
    std::size_t percent_count = 0;
    std::size_t relative_count = 0;
    std::vector<int> pixel_lengths(children.size(), 0);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const FrameExtent& child = children[i];
        if (child.type == FrameSizeType::kPixels) {
            pixel_lengths[i] = PixelLength(child.value, sharing);
            pixel_total += pixel_lengths[i];
            ++pixel_count;
        } else if (child.type == FrameSizeType::kPercent) {
            percent_sum += child.value;
            ++percent_count;
        } else {
            ++relative_count;
        }
        if (i > 0) avail -= border;
    }
    // Borders lie only between children, so n children give up n - 1 of them; borders wider than
    // the extent leave 0, not a negative length.
    avail = std::max<std::int64_t>(avail, 0);
    std::int64_t pixels_granted = avail;
    // Pixel children get just what they ask for only if it fits and another kind of child can take
    // the rest. Otherwise they are stretched or shrunk together to fill the whole length.
    if (pixel_total <= avail && pixel_count != children.size()) pixels_granted = pixel_total;
    std::int64_t percent_granted = std::min(percent_sum * avail / 100, avail - pixels_granted);
    // Without relative children the percent ones share by weight.
    const bool percent_as_relative = percent_count > 0 && relative_count == 0;
    if (percent_count > 0 && pixel_count > 0 &&
        percent_granted / static_cast<std::int64_t>(percent_count) < kLeastPercentLength) {
        // Takes at most half of what the pixel children hold. With 600 available, a pixel child of
        // 590 and one of 50%, the percent child has only 10 left; 25 move over, giving 565 and 35.
        std::int64_t taken = std::min<std::int64_t>(kLeastPercentLength * static_cast<std::int64_t>(percent_count),
                                                    pixels_granted / 2);
        pixels_granted -= taken;
        percent_granted += taken;
    }
    auto is_relative = [&](const FrameExtent& child) {
        return child.type == FrameSizeType::kRelative ||
               (percent_as_relative && child.type == FrameSizeType::kPercent);
    };
    const bool any_relative = relative_count > 0 || percent_as_relative;

    // Pixel and percent children take their lengths; the last child of a
    // frameset of pixel children alone takes what is left exactly.
    std::int64_t used = 0;
    std::int64_t weight_sum = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        FrameExtent& child = children[i];
        // Provisional when relative children exist, as their lengths are not known yet;
        // PlaceInOrder sets the positions again at the end.
        if (i > 0) child.position = Clamped(std::int64_t{children[i - 1].position} + children[i - 1].length + border);
        if (is_relative(child)) {
            weight_sum += child.value;
            continue;
        }
        if (!any_relative && i + 1 == children.size()) {
            // Absorbs the rounding: three children of 100 pixels in a length of 100 get 33, 33 and
            // 34.
            child.length = Clamped(avail - used);
        } else if (child.type == FrameSizeType::kPixels) {
            child.length = pixel_total > 0 ? Clamped(pixel_lengths[i] * pixels_granted / pixel_total) : pixel_lengths[i];
        } else {
            child.length = percent_sum > 0 ? Clamped(child.value * percent_granted / percent_sum) : 0;
        }
        used += child.length;
    }
    // The relative children share what is left by weight, the last one
    // taking the rest.
    if (!any_relative || used >= sharing.extent || avail - used <= 0) return;
    // With 100 left and weights 1 and 2, the first child gets 33 and the last the remaining 67. If
    // all weights are 0, the ratio only avoids a division by zero, and the last child takes
    // everything.
    const double ratio = weight_sum > 0 ? static_cast<double>(avail - used) / static_cast<double>(weight_sum) : 1.0;
    std::size_t last_relative = 0;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (is_relative(children[i])) last_relative = i;
    std::int64_t others = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        FrameExtent& child = children[i];
        if (!is_relative(child) || i == last_relative) continue;
        child.length = Clamped(static_cast<std::int64_t>(child.value * ratio));
        others += child.length;
    }
    children[last_relative].length = Clamped(avail - used - others);
    PlaceInOrder(children, border);
}

}  // namespace velka
