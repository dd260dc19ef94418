#pragma once

#include <cstdint>
#include <vector>

namespace velka {

// How a frame's entry of its frameset's ROWS or COLS sizes it.
enum class FrameSizeType : std::uint8_t {
    kRelative = 0,  // "*" or "n*": a weight of what the others leave
    kPercent = 1,   // "n%"
    kPixels = 2,    // "n"
};

// One child of a frameset along the axis its frameset divides: its entry
// in, its place and length out (in screen pixels, from the frameset's start).
struct FrameExtent {
    FrameSizeType type = FrameSizeType::kRelative;
    int value = 0;
    int position = 0;
    int length = 0;
};

// What the sharing out needs of the frameset besides its children.
struct FrameSharing {
    // The frameset's length along its axis and the gap between children.
    int extent = 0;
    int border = 0;
    // The view's zoom in percent, applied to pixel entries.
    int zoom = 100;
    // Expanded frames: pixel entries are scaled by numerator / denominator
    // (the view's height over 600 for rows, its width over 800 for
    // columns); 0 leaves them as they are.
    int scale_numerator = 0;
    int scale_denominator = 0;
};

// Percentages that sum above 100 are scaled down to sum to 100 at most.
void NormalizeFramePercents(std::vector<FrameExtent>& children);

// Shares the frameset's length among its children. Pixel children get
// their lengths (all of them stretched or shrunk in proportion when only
// pixel children share, or when they do not fit), percentages their part
// of the length, relative children what is left by weight; percent
// children beside pixel ones keep at least 25 pixels each while the pixels
// leave them room, and percent children without relative ones share what
// the pixels leave by weight. Children follow one another with the border
// between them.
void ShareFrameExtents(std::vector<FrameExtent>& children, const FrameSharing& sharing);

}  // namespace velka
