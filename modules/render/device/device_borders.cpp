// Border edges in the eight CSS border styles.

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/color_value.h"
#include "platform/graphics/painter.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

int Channel(std::uint32_t color, int shift) {
    return static_cast<int>(color >> shift & 0xFF);
}

void SetPainterColor(Painter* painter, std::uint32_t color) {
    painter->SetColor(Channel(color, 0), Channel(color, 8), Channel(color, 16), 255);
}

// Rounds up for a numerator of 0 or more and a positive denominator.
int CeilDivide(int numerator, int denominator) {
    return (numerator + denominator - 1) / denominator;
}

// The gap that makes the part after the last whole period come closest to a
// dash, so that the edge ends on a dash: the adjustment to the gap.
int AdjustGap(int length, int dash, int gap) {
    // For length 100, dash 9 and gap 3 the period 12 leaves 4, which is 5 off a dash. A gap one
    // longer leaves exactly 9, so the result is 1: seven periods of 13 and a closing dash.
    int period = dash + gap;
    int best = 0;
    int best_distance = std::abs(length % period - dash);
    if (best_distance == 0) return 0;
    for (int i = 1; i <= 2; ++i) {
        int longer = std::abs(length % (period + i) - dash);
        if (longer < best_distance) {
            best = i;
            best_distance = longer;
        }
        // A shortened gap stays at least 2, so dashes do not run together.
        if (gap - i >= 2) {
            int shorter = std::abs(length % (period - i) - dash);
            if (shorter < best_distance) {
                best = -i;
                best_distance = shorter;
            }
        }
    }
    return best;
}

}  // namespace

void DeriveShades(std::uint32_t color, std::uint32_t& dark, std::uint32_t& light) {
    int red = Channel(color, 0);
    int green = Channel(color, 8);
    int blue = Channel(color, 16);
    // Greys move half way to black or white, colours only a quarter of the way. A channel of 200
    // becomes 100 and 228 in a grey, 150 and 215 in a colour.
    bool greyish = std::abs(red - green) < 10 && std::abs(blue - green) < 10;
    dark = 0;
    light = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int c = Channel(color, shift);
        int down = greyish ? c / 2 : c / 2 + c / 4;
        int up = greyish ? 255 - (255 - c) / 2 : 255 - (255 - c) / 2 - (255 - c) / 4;
        dark |= static_cast<std::uint32_t>(down) << shift;
        light |= static_cast<std::uint32_t>(up) << shift;
    }
}

void DrawingDevice::DrawEdgePiece(int along, int across, int length, bool horizontal, bool invert) {
    if (length <= 0) return;
    // The lengths are document units; ToScreenRect applies the zoom and keeps the line at least
    // one pixel thick.
    PlatformRect piece = horizontal ? ToScreenRect(along, across, length, 1) : ToScreenRect(across, along, 1, length);
    if (invert)
        painter_->InvertRect(piece);
    else
        painter_->FillRect(piece);
}

// Draws the edge as width parallel lines, k counting from the line at x, y towards larger
// coordinates on the first side and smaller ones on the other. Each line is shortened at both ends
// in proportion to the neighbouring edges' widths, which slants the joins at the corners.
void DrawingDevice::DrawBorderEdge(int x, int y, int length, int width, int style, std::int32_t color,
                                   bool horizontal, bool first_side, int start_neighbour_width,
                                   int end_neighbour_width) {
    if (!painter_ || color == kNoColor || style < kBorderDotted || style > kBorderOutset || width <= 0) return;
    int start_x = x + view_offset_x_ - scroll_x_;
    int start_y = y + view_offset_y_ - scroll_y_;
    int gap = std::max(width, 2);
    bool invert = color == kInvertColor;
    std::uint32_t use = color == kCurrentColor ? current_color_
                                               : static_cast<std::uint32_t>(ResolveColor(color)) & 0xFFFFFF;
    // A dash of 0 stands for an unbroken line and selects that path in the loop below.
    int dash = style == kBorderDotted ? width : style == kBorderDashed ? 3 * width : 0;
    bool three_d = style >= kBorderGroove;
    bool switches = !invert && (style == kBorderGroove || style == kBorderRidge);
    // An odd width splits unevenly: with width 5 the first side changes colour at k = 2, the other
    // side at k = 3.
    int switch_line = first_side ? width / 2 : (width + 1) / 2;
    std::uint32_t other = use;
    if (three_d && !invert) {
        std::uint32_t dark = 0;
        std::uint32_t light = 0;
        DeriveShades(use, dark, light);
        bool dark_first = style == kBorderInset || style == kBorderGroove;
        // Inset and groove start dark on the first side and light on the other; outset and ridge
        // do the reverse.
        use = first_side == dark_first ? dark : light;
        other = use == dark ? light : dark;
    }
    if (!invert) SetPainterColor(painter_, use);

    int period = 0;
    int excess = 0;
    if (dash > 0) {
        gap += AdjustGap(length, dash, gap);
        period = dash + gap;
        int remainder = length % period;
        // What is left beyond a dash goes to the last dash. A dashed edge 1 wide and 14 long has
        // period 5 and remainder 4, so excess is 1 and its third dash runs from 10 to 14 instead
        // of 13.
        excess = remainder > dash ? remainder - dash : 0;
    }
    int double_lines = style == kBorderDouble && width >= 3 ? width / 3 + (width % 3) / 2 : width;
    int along = horizontal ? start_x : start_y;
    bool switched = false;
    for (int k = 0; k < width; ++k) {
        if (k >= double_lines && k < width - double_lines) continue;
        // With width 4 and a neighbour 8 wide the insets of the four lines are 0, 2, 4 and 6.
        int start_inset = start_neighbour_width ? CeilDivide(k * start_neighbour_width, width) : 0;
        int end_inset = end_neighbour_width ? CeilDivide(k * end_neighbour_width, width) : 0;
        int across = (horizontal ? start_y : start_x) + (first_side ? k : -k);
        int a = along + start_inset;
        int b = along + length - end_inset;
        if (dash == 0) {
            if (switches && !switched && k >= switch_line) {
                SetPainterColor(painter_, other);
                switched = true;
            }
            DrawEdgePiece(a, across, b - a, horizontal, invert);
            continue;
        }
        // Dashes sit on a grid anchored at the edge's start, so every line
        // of the edge keeps the same phase.
        int phase = start_inset % period;
        // When the line starts inside a dash, that dash is taken from its own start and cut at a
        // below; when it starts in a gap, the next dash is the first. With dash 3, period 5 and
        // inset 4, drawing begins 5 from the edge's start.
        int dash_start = phase < dash ? a - phase : a - phase + period;
        int dash_end = dash_start + dash;
        while (dash_start < b) {
            int end = dash_end >= b - excess ? b : dash_end;
            int from = std::max(dash_start, a);
            DrawEdgePiece(from, across, end - from, horizontal, invert);
            dash_start = end + gap;
            dash_end += period;
        }
    }
    // The painter goes back to the device's current colour, which the edge colours replaced.
    ApplyColor();
}

}  // namespace velka
