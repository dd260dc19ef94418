#pragma once

#include <cstdint>

#include "platform/host/bitmap.h"
#include "platform/host/font_face.h"
#include "platform/host/host_types.h"
#include "platform/host/surface.h"

namespace host {

class Framebuffer;

// Raster operations of the copies (the device's numbers).
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;     // destination = source
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;      // destination &= source
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;    // destination |= source
inline constexpr std::uint32_t kSrcInvert = 0x00660046;   // destination ^= source

// What GetDeviceCaps answers.
enum class DeviceCap { kHorzRes, kVertRes, kBitsPixel, kPlanes, kLogPixelsX, kLogPixelsY, kTechnology, kRasterCaps };
inline constexpr int kTechnologyRasterDisplay = 1;
inline constexpr int kTechnologyRasterPrinter = 2;
inline constexpr int kRasterCapsPalette = 0x0100;

enum class BackgroundMode { kTransparent = 1, kOpaque = 2 };

// A drawing context: the host's device context. It draws into the device
// framebuffer (in a window's area) or into the bitmap selected into a memory
// context, in logical coordinates whose origin is the area's top-left.
//
// Filled rectangles cover [left, right) x [top, bottom); lines leave out
// their end point; a pen wider than one pixel draws with round ends; every
// drawing call stays inside the clip rectangle. The clip is a rectangle in
// logical coordinates, narrowed by IntersectClipRect and reset to the whole
// area by ResetClip. Colours are colour references (red in the low byte).
// Main thread only.
class DeviceContext {
public:
    // A memory context: it draws into the bitmap selected into it and draws
    // nothing while none is. Its depth and resolution are the screen's.
    DeviceContext();
    // A context on the device framebuffer for the area `area` of the screen
    // (a window's rectangle in screen coordinates).
    DeviceContext(Framebuffer& screen, const Rect& area);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Memory contexts: selects a bitmap (or none) and answers the previous
    // one; the clip is reset to the new bitmap.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    Bitmap* SelectedBitmap() const { return bitmap_; }
    bool IsMemory() const { return !screen_; }
    // The pixels drawn on (invalid while a memory context has no bitmap) and
    // the logical area's offset in them.
    const Surface& Target() const { return target_; }
    Point GetOrigin() const { return origin_; }

    int GetDeviceCaps(DeviceCap cap) const;
    // Lets a test stand for a printer.
    void SetTechnology(int technology) { technology_ = technology; }

    // Moves the drawing origin: logical 0, 0 lands `origin` pixels from the
    // area's (or the bitmap's) top-left, so that a memory context can stand
    // for a part of a window in that window's coordinates. The clip stays
    // where it is on the target.
    void SetViewportOrigin(Point origin);
    Point ViewportOrigin() const { return viewport_; }

    // Narrows the area that may ever be drawn on (the clip's reset state) to
    // a logical rectangle, such as the visible part of a window or the
    // region being painted.
    void RestrictArea(const Rect& rect);

    // Clipping in logical coordinates. IntersectClipRect narrows the clip
    // (an empty result clips everything) and answers whether anything is
    // left; ResetClip lets the whole area be drawn on again.
    bool IntersectClipRect(const Rect& rect);
    void ResetClip();
    Rect GetClipRect() const;
    void SetClipRect(const Rect& rect);

    // Drawing state.
    void SetPen(std::uint32_t color, int width);
    void SetBrush(std::uint32_t color);
    void SetNullBrush();
    std::uint32_t SetTextColor(std::uint32_t color);
    std::uint32_t SetBkColor(std::uint32_t color);
    std::uint32_t TextColor() const { return text_color_; }
    std::uint32_t BkColor() const { return bk_color_; }
    BackgroundMode SetBkMode(BackgroundMode mode);
    // Selects a font (null: the stock system font) and answers the previous
    // one (null for the stock font).
    FontFace* SelectFont(FontFace* font);
    FontFace* SelectedFont() const { return font_; }
    // Pixels added to the advance of every character that TextOut draws and
    // GetTextExtent measures (0 at first); answers the previous spacing.
    int SetTextCharacterExtra(int extra);

    // Fills [left, right) x [top, bottom) with the colour.
    void FillRect(const Rect& rect, std::uint32_t color);
    // A line with the current pen from `from` up to, not including, `to`.
    void DrawLine(Point from, Point to);
    // The ellipse inside the rectangle, filled with the brush (unless the
    // brush is null) and outlined with the pen.
    void Ellipse(const Rect& rect);
    // Inverts the stored value of every pixel inside the rectangle.
    void InvertRect(const Rect& rect);
    // Text with its cell's top-left at x, y in the text colour, characters
    // spaced by the character extra; in opaque mode the cell is filled with
    // the background colour first.
    void TextOut(int x, int y, const char16_t* text, int length);
    // Width (with the character extra) and cell height of the text in the
    // selected font.
    Point GetTextExtent(const char16_t* text, int length);
    bool GetTextMetrics(TextMetrics& out);

    // Copies the source rectangle of a surface onto the destination
    // rectangle, scaled to it (nearest pixel), with a raster operation. A
    // monochrome source gives this context's text colour for 0 bits and its
    // background colour for 1 bits. False when nothing could be copied.
    bool StretchBlt(const Rect& destination, const Surface& source, const Rect& source_rect, std::uint32_t rop);
    bool StretchBlt(const Rect& destination, const DeviceContext& source, const Rect& source_rect,
                    std::uint32_t rop);

    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t color);

private:
    // A logical rectangle moved to the target and cut to the clip.
    Rect ToTarget(const Rect& rect) const;
    void FillTargetSpan(int y, int left, int right, std::uint32_t raw);
    void StampPen(int x, int y);

    Framebuffer* screen_ = nullptr;
    Bitmap* bitmap_ = nullptr;
    Surface target_;
    Point origin_;
    Point base_;      // the area's top-left on the target
    Point viewport_;  // the drawing origin from base_
    Rect bounds_;  // the area in target coordinates
    Rect clip_;    // in target coordinates, inside bounds_
    int technology_ = kTechnologyRasterDisplay;
    std::uint32_t pen_color_ = 0;
    int pen_width_ = 1;
    std::uint32_t brush_color_ = 0xFFFFFF;
    bool null_brush_ = false;
    std::uint32_t text_color_ = 0;
    std::uint32_t bk_color_ = 0xFFFFFF;
    BackgroundMode bk_mode_ = BackgroundMode::kOpaque;
    FontFace* font_ = nullptr;
    int character_extra_ = 0;
};

// The screen's depth and resolution as the device profile gives them.
int ScreenBitsPerPixel();
int ScreenDpi();
// Up to `count` entries of the screen's system palette: screens of 4 bits
// show 16 grey levels, darkest first; deeper screens have no system palette
// to read (0 entries).
int GetSystemPaletteEntries(PaletteEntry* out, int count);

}  // namespace host
