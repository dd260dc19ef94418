/*
 * Draws shapes, text and bitmap copies onto a pixel surface, which belongs either to the screen's
 * framebuffer or to the bitmap selected into a memory context. Logical coordinates are shifted by
 * origin_, cut to clip_ and written as values encoded for the target. bounds_ is the widest area
 * that may be drawn on and clip_ stays inside it; both are kept in target coordinates, so moving
 * the origin does not move them. Drawing state holds plain RGB, converted from and to colour
 * references at the interface. A memory context must have a bitmap selected before drawing has an
 * effect, and selecting one resets both areas.
 */
#include "platform/host/device_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host/framebuffer.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

// These two answer while there is no current window system, and equal the defaults in
// DeviceConfig.
constexpr int kDefaultBitsPerPixel = 16;
constexpr int kDefaultDpi = 96;

Rect Intersect(const Rect& a, const Rect& b) {
    Rect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap come out with crossed edges, such as left 20 and right 10;
    // they are replaced by the zero rectangle so that later loops run over nothing.
    return result.IsEmpty() ? Rect{} : result;
}

Rect SurfaceBounds(const Surface& surface) {
    return {0, 0, surface.width, surface.height};
}

// Applies a raster operation to two stored values.
std::uint32_t Combine(std::uint32_t rop, std::uint32_t source, std::uint32_t destination) {
    switch (rop) {
        case kSrcAnd: return destination & source;
        case kSrcPaint: return destination | source;
        case kSrcInvert: return destination ^ source;
        // A plain copy ends up here, and so does a code that is not one of the three above.
        default: return source;
    }
}

// A rectangle in a coordinate space, clamped so that scaled positions cannot
// overflow.
long long Scaled(long long offset, long long source_extent, long long destination_extent) {
    return offset * source_extent / destination_extent;
}

}  // namespace

int ScreenBitsPerPixel() {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->Config().bits_per_pixel : kDefaultBitsPerPixel;
}

int ScreenDpi() {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->Config().dpi : kDefaultDpi;
}

int GetSystemPaletteEntries(PaletteEntry* out, int count) {
    constexpr int kGreyLevels = 16;
    if (ScreenBitsPerPixel() != 4 || !out) return 0;
    int entries = std::min(count, kGreyLevels);
    for (int i = 0; i < entries; ++i) {
        // A step of 17 spreads the 16 levels over the full byte: 0 gives 0 and 15 gives 255.
        auto level = static_cast<std::uint8_t>(i * 17);
        out[i] = {level, level, level, 0};
    }
    return entries;
}

DeviceContext::DeviceContext() = default;

DeviceContext::DeviceContext(Framebuffer& screen, const Rect& area) : screen_(&screen), target_(screen.GetSurface()) {
    // The origin comes from the uncut area, so a window partly off the screen keeps its
    // coordinates: with area.left at -10, logical x 10 lands on screen column 0. Only the bounds
    // are cut to the surface.
    base_ = {area.left, area.top};
    origin_ = base_;
    bounds_ = Intersect(area, SurfaceBounds(target_));
    clip_ = bounds_;
}

Bitmap* DeviceContext::SelectBitmap(Bitmap* bitmap) {
    // A screen context refuses a bitmap; its null answer is the same as that of a memory context
    // that had none selected.
    if (screen_) return nullptr;
    Bitmap* previous = bitmap_;
    bitmap_ = bitmap;
    target_ = bitmap ? bitmap->GetSurface() : Surface{};
    // base_ stays 0, 0 in a memory context, so the viewport alone gives the origin, and it carries
    // over from one bitmap to the next.
    origin_ = viewport_;
    bounds_ = SurfaceBounds(target_);
    clip_ = bounds_;
    return previous;
}

// The depth and resolution describe the screen even when the selected bitmap has another depth.
int DeviceContext::GetDeviceCaps(DeviceCap cap) const {
    WindowSystem* system = WindowSystem::Current();
    switch (cap) {
        case DeviceCap::kHorzRes: return system ? system->Config().screen_width : 240;
        case DeviceCap::kVertRes: return system ? system->Config().screen_height : 320;
        case DeviceCap::kBitsPixel: return ScreenBitsPerPixel();
        case DeviceCap::kPlanes: return 1;
        case DeviceCap::kLogPixelsX:
        case DeviceCap::kLogPixelsY: return ScreenDpi();
        case DeviceCap::kTechnology: return technology_;
        case DeviceCap::kRasterCaps: return ScreenBitsPerPixel() <= 8 ? kRasterCapsPalette : 0;
    }
    return 0;
}

void DeviceContext::SetViewportOrigin(Point origin) {
    viewport_ = origin;
    // Counted from base_ and not from the current origin, so a second call replaces the first:
    // setting x to 5 twice leaves it at 5, not 10.
    origin_ = {base_.x + origin.x, base_.y + origin.y};
}

void DeviceContext::RestrictArea(const Rect& rect) {
    bounds_ = Intersect(bounds_, {rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x,
                                  rect.bottom + origin_.y});
    // The clip has to be cut again to stay inside the smaller bounds; a clip that was already
    // narrower is kept.
    clip_ = Intersect(clip_, bounds_);
}

bool DeviceContext::IntersectClipRect(const Rect& rect) {
    Rect moved{rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x, rect.bottom + origin_.y};
    clip_ = Intersect(clip_, moved);
    return !clip_.IsEmpty();
}

void DeviceContext::ResetClip() {
    clip_ = bounds_;
}

Rect DeviceContext::GetClipRect() const {
    // Without this test an empty clip would be answered as an empty rectangle displaced by the
    // origin instead of the zero one.
    if (clip_.IsEmpty()) return {};
    return {clip_.left - origin_.x, clip_.top - origin_.y, clip_.right - origin_.x, clip_.bottom - origin_.y};
}

void DeviceContext::SetClipRect(const Rect& rect) {
    // Intersecting can only narrow the clip, so it is first widened to the bounds; otherwise a new
    // rectangle could not reach beyond the old one.
    ResetClip();
    IntersectClipRect(rect);
}

void DeviceContext::SetPen(std::uint32_t color, int width) {
    pen_color_ = RgbFromColorRef(color);
    // A width of zero or less becomes one pixel, so StampPen has at least one row to draw.
    pen_width_ = std::max(1, width);
}

void DeviceContext::SetBrush(std::uint32_t color) {
    brush_color_ = RgbFromColorRef(color);
    // Choosing a colour also ends the effect of SetNullBrush.
    null_brush_ = false;
}

void DeviceContext::SetNullBrush() {
    null_brush_ = true;
}

std::uint32_t DeviceContext::SetTextColor(std::uint32_t color) {
    std::uint32_t previous = ColorRefFromRgb(text_color_);
    text_color_ = RgbFromColorRef(color);
    return previous;
}

std::uint32_t DeviceContext::SetBkColor(std::uint32_t color) {
    std::uint32_t previous = ColorRefFromRgb(bk_color_);
    bk_color_ = RgbFromColorRef(color);
    return previous;
}

BackgroundMode DeviceContext::SetBkMode(BackgroundMode mode) {
    BackgroundMode previous = bk_mode_;
    bk_mode_ = mode;
    return previous;
}

FontFace* DeviceContext::SelectFont(FontFace* font) {
    FontFace* previous = font_;
    font_ = font;
    return previous;
}

int DeviceContext::SetTextCharacterExtra(int extra) {
    int previous = character_extra_;
    character_extra_ = extra;
    return previous;
}

Rect DeviceContext::ToTarget(const Rect& rect) const {
    if (rect.IsEmpty()) return {};
    // The sum is made in 64 bits and clamped to 2^30 either way, so callers may pass huge
    // rectangles: a right edge of 2147483647 with an origin of 10 becomes 1073741824 instead of
    // overflowing, and is then cut to the clip.
    auto shift = [](int value, int by) {
        long long moved = static_cast<long long>(value) + by;
        return static_cast<int>(std::clamp<long long>(moved, -0x40000000LL, 0x40000000LL));
    };
    Rect moved{shift(rect.left, origin_.x), shift(rect.top, origin_.y), shift(rect.right, origin_.x),
               shift(rect.bottom, origin_.y)};
    return Intersect(moved, clip_);
}

// Nothing is checked here: callers must pass a row and a range [left, right) already cut to the
// clip, with a value encoded for this target.
void DeviceContext::FillTargetSpan(int y, int left, int right, std::uint32_t raw) {
    if (target_.bits_per_pixel == 32) {
        auto* row = reinterpret_cast<std::uint32_t*>(target_.Row(y));
        std::fill(row + left, row + right, raw);
        return;
    }
    for (int x = left; x < right; ++x) target_.SetRaw(x, y, raw);
}

void DeviceContext::FillRect(const Rect& rect, std::uint32_t color) {
    if (!target_.IsValid()) return;
    Rect area = ToTarget(rect);
    std::uint32_t raw = target_.Encode(RgbFromColorRef(color));
    for (int y = area.top; y < area.bottom; ++y) FillTargetSpan(y, area.left, area.right, raw);
}

void DeviceContext::StampPen(int x, int y) {
    // A pen one pixel wide sets the pixel; a wider one a disc of its width.
    int width = pen_width_;
    int half = (width - 1) / 2;
    double radius = width / 2.0;
    std::uint32_t raw = target_.Encode(pen_color_);
    for (int row = 0; row < width; ++row) {
        // Each row's reach is the half chord of the disc at that height. A width of 4 has radius 2
        // and its centre at 1.5: row 0 has dy -1.5 and reach 1.32, giving columns 1 to 2, while
        // row 1 reaches 1.94 and gives 0 to 3. The disc is thus 2, 4, 4 and 2 pixels wide. The
        // tiny 1e-9 keeps a column lying exactly on the edge from being lost to rounding.
        double dy = row - (width - 1) / 2.0;
        double reach = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        int from = static_cast<int>(std::ceil((width - 1) / 2.0 - reach - 1e-9));
        int to = static_cast<int>(std::floor((width - 1) / 2.0 + reach + 1e-9));
        // With an even width the disc has one pixel more below and to the right: width 4 has half
        // 1 and covers offsets -1 to 2.
        int ty = y - half + row;
        if (ty < clip_.top || ty >= clip_.bottom) continue;
        int left = std::max(clip_.left, x - half + std::max(from, 0));
        // `to` is the last column inside the disc, so one is added for the half-open span.
        int right = std::min(clip_.right, x - half + std::min(to, width - 1) + 1);
        if (left < right) FillTargetSpan(ty, left, right, raw);
    }
}

void DeviceContext::DrawLine(Point from, Point to) {
    if (!target_.IsValid() || clip_.IsEmpty()) return;
    // Bresenham's steps from `from`, leaving out `to`.
    long long x = static_cast<long long>(from.x) + origin_.x;
    long long y = static_cast<long long>(from.y) + origin_.y;
    long long end_x = static_cast<long long>(to.x) + origin_.x;
    long long end_y = static_cast<long long>(to.y) + origin_.y;
    long long dx = std::llabs(end_x - x);
    long long dy = -std::llabs(end_y - y);
    int step_x = x < end_x ? 1 : -1;
    int step_y = y < end_y ? 1 : -1;
    // dx is positive and dy negative, and their sum tells which axis to step. From 0, 0 to 3, 1
    // the error starts at 2: the first pass moves x alone, the second moves x and y, the third x
    // again, so the pen is stamped at 0, 0, then 1, 0, then 2, 1. Equal end points draw nothing.
    long long error = dx + dy;
    long long margin = pen_width_;
    while (x != end_x || y != end_y) {
        // Stepping goes on outside the clip, but the pen is stamped only where its disc might
        // touch it. The margin of a pen width lets a centre just outside still paint its part
        // inside; StampPen does the exact cut.
        if (x >= clip_.left - margin && x < clip_.right + margin && y >= clip_.top - margin &&
            y < clip_.bottom + margin)
            StampPen(static_cast<int>(x), static_cast<int>(y));
        long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

void DeviceContext::Ellipse(const Rect& rect) {
    if (!target_.IsValid() || rect.IsEmpty()) return;
    Rect shifted{rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x, rect.bottom + origin_.y};
    double center_x = (shifted.left + shifted.right) / 2.0;
    double center_y = (shifted.top + shifted.bottom) / 2.0;
    double radius_x = (shifted.right - shifted.left) / 2.0;
    double radius_y = (shifted.bottom - shifted.top) / 2.0;
    // The outline is the ring between the outer ellipse and one smaller by the pen width on each
    // side. When the pen is as wide as a radius there is no inner ellipse, and the rows are all
    // pen.
    double inner_x = radius_x - pen_width_;
    double inner_y = radius_y - pen_width_;
    std::uint32_t pen = target_.Encode(pen_color_);
    std::uint32_t brush = target_.Encode(brush_color_);
    // The pixels whose centres lie inside an ellipse on one row: [left, right).
    auto span = [&](double rx, double ry, double py, int& left, int& right) {
        if (rx <= 0 || ry <= 0) return false;
        double t = (py - center_y) / ry;
        // Rows beyond the ellipse are left out here, which also keeps the square root's argument
        // positive.
        if (t <= -1 || t >= 1) return false;
        double half = rx * std::sqrt(1 - t * t);
        // A pixel's centre is at its column plus 0.5, hence the shift by a half. With the centre
        // at 5 and a half width of 3 this gives left 2 and right 8, that is centres from 2.5 to
        // 7.5.
        left = static_cast<int>(std::ceil(center_x - half - 0.5));
        right = static_cast<int>(std::floor(center_x + half - 0.5)) + 1;
        return left < right;
    };
    int top = std::max(shifted.top, clip_.top);
    int bottom = std::min(shifted.bottom, clip_.bottom);
    for (int y = top; y < bottom; ++y) {
        int outer_left = 0;
        int outer_right = 0;
        if (!span(radius_x, radius_y, y + 0.5, outer_left, outer_right)) continue;
        int inner_left = 0;
        int inner_right = 0;
        bool has_inner = span(inner_x, inner_y, y + 0.5, inner_left, inner_right);
        // Rows were cut to the clip by the loop's limits; columns are cut here, after the spans
        // are known, so that clipping does not change the shape.
        auto fill = [&](int left, int right, std::uint32_t raw) {
            left = std::max(left, clip_.left);
            right = std::min(right, clip_.right);
            if (left < right) FillTargetSpan(y, left, right, raw);
        };
        if (!has_inner) {
            fill(outer_left, outer_right, pen);
            continue;
        }
        fill(outer_left, inner_left, pen);
        // With a null brush the pixels inside the outline keep what was there.
        if (!null_brush_) fill(inner_left, inner_right, brush);
        fill(inner_right, outer_right, pen);
    }
}

void DeviceContext::InvertRect(const Rect& rect) {
    if (!target_.IsValid()) return;
    Rect area = ToTarget(rect);
    std::uint32_t mask = target_.RawMask();
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) target_.SetRaw(x, y, target_.GetRaw(x, y) ^ mask);
}

void DeviceContext::TextOut(int x, int y, const char16_t* text, int length) {
    FontFace* font = font_ ? font_ : FontFace::StockSystemFont();
    if (!target_.IsValid() || !font || !text || length <= 0 || clip_.IsEmpty()) return;
    if (bk_mode_ == BackgroundMode::kOpaque) {
        int width = font->TextWidth(text, length, character_extra_);
        // FillRect takes logical coordinates and a colour reference, so the origin is not added
        // and the stored RGB is converted back. DrawText below works on the surface itself and
        // takes target coordinates and RGB.
        FillRect({x, y, x + width, y + font->Metrics().height}, ColorRefFromRgb(bk_color_));
    }
    font->DrawText(target_, clip_, x + origin_.x, y + origin_.y, text, length, character_extra_, text_color_);
}

Point DeviceContext::GetTextExtent(const char16_t* text, int length) {
    FontFace* font = font_ ? font_ : FontFace::StockSystemFont();
    // Empty text has no width but still the cell's height, so a caller can lay out an empty line.
    if (!font || !text || length <= 0) return {0, font ? font->Metrics().height : 0};
    return {font->TextWidth(text, length, character_extra_), font->Metrics().height};
}

bool DeviceContext::GetTextMetrics(TextMetrics& out) {
    FontFace* font = font_ ? font_ : FontFace::StockSystemFont();
    if (!font) return false;
    out = font->Metrics();
    return true;
}

bool DeviceContext::StretchBlt(const Rect& destination, const Surface& source, const Rect& source_rect,
                               std::uint32_t rop) {
    // False is answered for these cases only; a copy that the clip hides completely still counts
    // as done.
    if (!target_.IsValid() || !source.IsValid() || destination.IsEmpty() || source_rect.IsEmpty()) return false;
    Rect moved{destination.left + origin_.x, destination.top + origin_.y, destination.right + origin_.x,
               destination.bottom + origin_.y};
    Rect area = Intersect(moved, clip_);
    if (area.IsEmpty()) return true;
    long long destination_width = moved.right - moved.left;
    long long destination_height = moved.bottom - moved.top;
    long long source_width = source_rect.right - source_rect.left;
    long long source_height = source_rect.bottom - source_rect.top;
    bool unscaled = destination_width == source_width && destination_height == source_height;
    // Copies between 32-bit surfaces without scaling are plain row copies.
    if (unscaled && rop == kSrcCopy && source.bits_per_pixel == 32 && target_.bits_per_pixel == 32) {
        // The columns are narrowed to those whose source column exists. With source_rect.left at
        // -2 and the destination starting at 10, column 12 is the first to read source column 0,
        // so 10 and 11 are left untouched.
        int left = std::max(area.left, static_cast<int>(moved.left - source_rect.left));
        int right = std::min(area.right, static_cast<int>(moved.left + source.width - source_rect.left));
        for (int y = area.top; y < area.bottom && left < right; ++y) {
            int sy = static_cast<int>(source_rect.top + (y - moved.top));
            if (sy < 0 || sy >= source.height) continue;
            int sx = static_cast<int>(source_rect.left + (left - moved.left));
            // memmove, because source and target may be the same surface and the two spans of a
            // row may overlap.
            std::memmove(target_.Row(y) + 4 * left, source.Row(sy) + 4 * sx, 4 * static_cast<std::size_t>(right - left));
        }
        return true;
    }
    bool mono_source = source.IsMonochrome();
    std::uint32_t mono_colors[2] = {target_.Encode(text_color_), target_.Encode(bk_color_)};
    // Raster operations combine stored values on like surfaces, colours
    // otherwise.
    bool same_format = source.bits_per_pixel == target_.bits_per_pixel && !source.palette && !target_.palette;
    for (int y = area.top; y < area.bottom; ++y) {
        // Samples at the middle of the destination pixel, with everything doubled to stay in whole
        // numbers. Stretching 2 rows to 4 gives 1*2/8, 3*2/8, 5*2/8 and 7*2/8, that is source rows
        // 0, 0, 1 and 1; shrinking 4 to 2 picks rows 1 and 3.
        long long sy = source_rect.top + Scaled(2 * (y - moved.top) + 1, source_height, 2 * destination_height);
        if (sy < 0 || sy >= source.height) continue;
        for (int x = area.left; x < area.right; ++x) {
            long long sx = source_rect.left + Scaled(2 * (x - moved.left) + 1, source_width, 2 * destination_width);
            // Where the source rectangle reaches beyond its surface, the destination pixel is left
            // as it was.
            if (sx < 0 || sx >= source.width) continue;
            std::uint32_t raw = source.GetRaw(static_cast<int>(sx), static_cast<int>(sy));
            std::uint32_t value;
            if (mono_source) {
                value = mono_colors[raw & 1];
            } else if (same_format) {
                value = raw;
            } else {
                value = target_.Encode(source.Decode(raw));
            }
            if (rop != kSrcCopy) {
                // Stored values are combined directly, and the mask keeps the result within a
                // pixel's bits. A palette target with a colour source combines the RGB values
                // instead and encodes the result, because mixing two palette indexes would give an
                // unrelated colour.
                if (same_format || mono_source || !target_.palette) {
                    value = Combine(rop, value, target_.GetRaw(x, y)) & target_.RawMask();
                } else {
                    value = target_.Encode(Combine(rop, target_.Decode(value), target_.GetPixel(x, y)));
                }
            }
            target_.SetRaw(x, y, value);
        }
    }
    return true;
}

bool DeviceContext::StretchBlt(const Rect& destination, const DeviceContext& source, const Rect& source_rect,
                               std::uint32_t rop) {
    // The source rectangle is in the other context's logical coordinates, so that context's origin
    // is added; its clip does not limit what is read.
    Rect moved{source_rect.left + source.origin_.x, source_rect.top + source.origin_.y,
               source_rect.right + source.origin_.x, source_rect.bottom + source.origin_.y};
    return StretchBlt(destination, source.target_, moved, rop);
}

std::uint32_t DeviceContext::GetPixel(int x, int y) const {
    int tx = x + origin_.x;
    int ty = y + origin_.y;
    // Reading is limited by bounds_ and not by clip_, so pixels closed to drawing can still be
    // read. The answer for a point outside has its top byte set, which sets it apart from a 24-bit
    // colour.
    if (!target_.IsValid() || tx < bounds_.left || tx >= bounds_.right || ty < bounds_.top || ty >= bounds_.bottom)
        return 0xFFFFFFFF;
    return ColorRefFromRgb(target_.GetPixel(tx, ty));
}

void DeviceContext::SetPixel(int x, int y, std::uint32_t color) {
    // Going through FillRect applies the origin, the clip and the check for a missing bitmap, so a
    // pixel outside is dropped silently.
    FillRect({x, y, x + 1, y + 1}, color);
}

}  // namespace host
