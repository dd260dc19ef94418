#pragma once

#include <cstdint>

#include "platform/graphics/platform_rect.h"
#include "platform/host/device_context.h"

namespace velka {

class Font;
class PlatformBitmap;

// The palette-relative flag carried above the colour by the painter's
// colour values.
inline constexpr std::uint32_t kPaletteRelativeColor = 0x02000000;

// Bitmap drawing modes asked of SupportsBitmapMode.
inline constexpr int kBitmapModeOpaque = 0;
inline constexpr int kBitmapModeTransparent = 1;
inline constexpr int kBitmapModeAlpha = 2;
inline constexpr int kBitmapModeTiled = 3;

// A rectangle as the device context takes it: left, top, right, bottom.
[[nodiscard]] inline host::Rect Edges(const PlatformRect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// The drawing surface the rest of the system draws on: a thin object over
// one device context that keeps the current colour, font and clip rectangle.
// A view window owns one and binds it to its window or an off-screen bitmap
// for one paint; a DibBitmap makes one over its own context on request.
//
// Rectangles are x, y, width, height. Before drawing their edges are
// clamped into -16000 .. 16000; one lying wholly outside draws nothing. Pen,
// brush and text colour are set on the context lazily and kept while the
// colour stays the same. Main thread only.
class Painter {
public:
    // Without a context: the view window binds one for each paint.
    Painter();
    // Over a context, whose background mode becomes transparent.
    explicit Painter(host::DeviceContext* context);
    // Releases, as Release does; the clip stack's nodes are freed.
    virtual ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Dots per inch of the context, or of the screen when it answers 0.
    virtual void GetDpi(int& x, int& y);
    // Alpha is not used.
    virtual void SetColor(int red, int green, int blue, int alpha);
    virtual void SetFont(Font* font);
    // Narrows the clip to its intersection with the rectangle (all zero when
    // they do not overlap): 0, or -2 without memory (nothing changed).
    [[nodiscard]] virtual int PushClip(const PlatformRect& rect);
    // Restores the clip before the last push; nothing with an empty stack.
    virtual void PopClip();
    virtual PlatformRect GetClip();
    // Four one-pixel lines: the right edge on column x + width and the
    // bottom edge on row y + height, the far corner left out.
    virtual void DrawRect(const PlatformRect& rect);
    virtual void FillRect(const PlatformRect& rect);
    virtual void DrawEllipse(const PlatformRect& rect);
    virtual void FillEllipse(const PlatformRect& rect);
    // A solid line of that width, without its end point.
    virtual void DrawLine(PlatformPoint from, PlatformPoint to, int width);
    // A horizontal line fills x, y, length, width; a vertical one x, y,
    // width, length.
    virtual void DrawAxisLine(PlatformPoint point, int length, bool horizontal, int width);
    // Text with its cell's top-left at the point, in the current colour,
    // with `extra_spacing` pixels added after every character.
    virtual void DrawString(PlatformPoint point, const char16_t* text, int length, int extra_spacing);
    virtual void InvertRect(const PlatformRect& rect);
    // Inverts a frame of `width` inside the rectangle, each corner once;
    // nothing when width < 1 or the rectangle is narrower than 2 x width.
    virtual void InvertFrame(const PlatformRect& rect, int width);
    // The bitmap's blit of the source rectangle at x, y (unscaled); the
    // transparent and alpha forms blit the same way (the bitmap applies its
    // mask).
    virtual void DrawBitmap(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y);
    virtual void DrawBitmapTransparent(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y);
    virtual void DrawBitmapAlpha(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y);
    virtual void DrawBitmapScaled(PlatformBitmap* bitmap, const PlatformRect& source,
                                  const PlatformRect& destination);
    virtual void DrawBitmapScaledTransparent(PlatformBitmap* bitmap, const PlatformRect& source,
                                             const PlatformRect& destination);
    virtual void DrawBitmapScaledAlpha(PlatformBitmap* bitmap, const PlatformRect& source,
                                       const PlatformRect& destination);
    // Tiles the destination rectangle with the bitmap drawn at that scale
    // percent, the tile grid moved left and up by the phase (in the
    // bitmap's pixels). Only painters that answer yes for kBitmapModeTiled
    // tile; this one draws nothing.
    virtual void DrawBitmapTiled(PlatformBitmap* bitmap, PlatformPoint phase, const PlatformRect& destination,
                                 int scale_percent);
    // A new 32-bit bitmap (owned by the caller) holding a copy of the
    // rectangle, or null.
    virtual PlatformBitmap* CopyToBitmap(const PlatformRect& rect);
    // True when drawing into a target bitmap whose pixels are reachable.
    virtual bool HasDirectPixels();
    // The target bitmap, null when drawing on a window.
    virtual PlatformBitmap* GetTargetBitmap();
    virtual PlatformRect GetPaintRect();
    // 0 on a printer; otherwise 1 for opaque and transparent drawing and 0
    // for alpha drawing and tiling, which are not offered.
    virtual int SupportsBitmapMode(int mode);

    // The next drawing call sets pen, brush and text colour again.
    void ResetState();
    // Restores the context (black pen and brush, the font it had before the
    // first SetFont) and forgets pen, brush, colour (black) and font. The
    // clip stack stays.
    void Release();

    // Binding, used by view windows for each paint.
    void SetDeviceContext(host::DeviceContext* context);
    host::DeviceContext* GetDeviceContext() const { return context_; }
    void SetTarget(PlatformBitmap* bitmap) { target_bitmap_ = bitmap; }
    void SetPaintRect(const PlatformRect& rect) { paint_rect_ = rect; }
    Font* GetFont() const { return font_; }
    std::uint32_t GetColorValue() const { return color_; }

private:
    struct ClipNode {
        PlatformRect rect;
        ClipNode* next;
    };

    void SelectPen();
    void SelectBrush();
    void ApplyClip();

    host::DeviceContext* context_ = nullptr;
    Font* font_ = nullptr;
    host::FontFace* font_before_ = nullptr;
    bool font_before_saved_ = false;
    PlatformBitmap* target_bitmap_ = nullptr;
    PlatformRect paint_rect_;
    bool pen_made_ = false;
    bool brush_made_ = false;
    bool pen_selected_ = false;
    bool brush_selected_ = false;
    bool text_color_set_ = false;
    std::uint32_t color_ = 0;
    PlatformRect clip_{0, 0, 0x7fff, 0x7fff};
    ClipNode* clip_stack_ = nullptr;
};

}  // namespace velka
