/*
 * Draws shapes, text and bitmaps into a device context that it does not own. Setting a colour only
 * records it; the pen, brush and text colour reach the context when a drawing call first needs
 * them, and flags remember which are current. Filled and inverted shapes pass through
 * ClampedEdges, while bitmaps draw themselves through their Blit. Clips nest on a stack of saved
 * rectangles. Release gives the context its first font back and is also run by the destructor, so
 * the context must still exist then.
 */
#include "platform/graphics/painter.h"

#include <algorithm>
#include <new>

#include "core/status.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/platform_bitmap.h"

namespace velka {

namespace {

constexpr long long kEdgeLimit = 16000;
constexpr int kNoClip = 0x7fff;

// The rectangle's edges clamped into -16000 .. 16000; false when it lies
// wholly outside that range or is empty.
bool ClampedEdges(const PlatformRect& rect, host::Rect& out) {
    // The sums are made in 64 bits, so a huge width cannot overflow. With x = -20000 and a width
    // of 50000 the edges -20000 and 30000 become -16000 and 16000.
    long long left = rect.x;
    long long top = rect.y;
    long long right = left + rect.width;
    long long bottom = top + rect.height;
    if (left > kEdgeLimit || top > kEdgeLimit || right < -kEdgeLimit || bottom < -kEdgeLimit) return false;
    auto clamp = [](long long value) { return static_cast<int>(std::clamp(value, -kEdgeLimit, kEdgeLimit)); };
    out = {clamp(left), clamp(top), clamp(right), clamp(bottom)};
    return !out.IsEmpty();
}

// Empty input or no overlap gives an empty rectangle. {0, 0, 10, 10} and {5, 5, 10, 10} give {5,
// 5, 5, 5}.
PlatformRect Intersection(const PlatformRect& a, const PlatformRect& b) {
    if (a.IsEmpty() || b.IsEmpty()) return {};
    long long left = std::max(a.x, b.x);
    long long top = std::max(a.y, b.y);
    long long right = std::min(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width);
    long long bottom = std::min(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

}  // namespace

Painter::Painter() = default;

Painter::Painter(host::DeviceContext* context) {
    SetDeviceContext(context);
}

Painter::~Painter() {
    Release();
    // Frees the saved clips of pushes that were not popped.
    while (clip_stack_) {
        ClipNode* node = clip_stack_;
        clip_stack_ = node->next;
        delete node;
    }
}

void Painter::SetDeviceContext(host::DeviceContext* context) {
    context_ = context;
    if (context_) context_->SetBkMode(host::BackgroundMode::kTransparent);
}

void Painter::GetDpi(int& x, int& y) {
    x = context_ ? context_->GetDeviceCaps(host::DeviceCap::kLogPixelsX) : 0;
    y = context_ ? context_->GetDeviceCaps(host::DeviceCap::kLogPixelsY) : 0;
    // One missing value replaces both, so the two axes never mix sources.
    if (x == 0 || y == 0) x = y = host::ScreenDpi();
}

void Painter::SetColor(int red, int green, int blue, int) {
    std::uint32_t value = host::MakeColorRef(red, green, blue) | kPaletteRelativeColor;
    // The same colour is skipped only once pen and brush have both been made; after a Release the
    // flags are clear and the colour is taken anew.
    if (value == color_ && pen_made_ && brush_made_) return;
    color_ = value;
    ResetState();
}

void Painter::SetFont(Font* font) {
    if (!font) return;
    if (context_) {
        host::FontFace* previous = context_->SelectFont(font->GetFace());
        // Only the first selection is remembered, because later ones return a font this painter
        // selected itself. Release needs the one the context came with.
        if (!font_before_saved_) {
            font_before_ = previous;
            font_before_saved_ = true;
        }
    }
    font_ = font;
}

// The stack keeps the clip as it was before the push, and the new one can only narrow it. When
// memory runs out nothing has changed, so a failed push must not be matched by a PopClip, which
// would undo an outer one.
int Painter::PushClip(const PlatformRect& rect) {
    auto* node = new (std::nothrow) ClipNode{clip_, clip_stack_};
    if (!node) return kStatusOutOfMemory;
    clip_stack_ = node;
    clip_ = Intersection(rect, clip_);
    if (context_) context_->IntersectClipRect(Edges(clip_));
    return kStatusOk;
}

void Painter::PopClip() {
    if (!clip_stack_) return;
    ClipNode* node = clip_stack_;
    clip_ = node->rect;
    clip_stack_ = node->next;
    delete node;
    ApplyClip();
}

void Painter::ApplyClip() {
    if (!context_) return;
    // Intersecting can only shrink the context's clip, so returning to a wider one means dropping
    // it and starting again.
    context_->ResetClip();
    context_->IntersectClipRect(Edges(clip_));
}

PlatformRect Painter::GetClip() {
    return clip_;
}

// pen_selected_ says that the context holds a pen of the current colour and is cleared by
// ResetState; pen_made_ outlasts colour changes until Release. The brush flags work alike.
void Painter::SelectPen() {
    if (pen_selected_ || !context_) return;
    context_->SetPen(color_, 1);
    pen_selected_ = pen_made_ = true;
}

void Painter::SelectBrush() {
    if (brush_selected_ || !context_) return;
    context_->SetBrush(color_);
    brush_selected_ = brush_made_ = true;
}

void Painter::DrawRect(const PlatformRect& rect) {
    // The sides are thin fills, so the frame uses the brush and not the pen.
    DrawAxisLine({rect.x, rect.y}, rect.width, true, 1);
    DrawAxisLine({rect.x, rect.y}, rect.height, false, 1);
    DrawAxisLine({rect.x, rect.y + rect.height}, rect.width, true, 1);
    DrawAxisLine({rect.x + rect.width, rect.y}, rect.height, false, 1);
}

void Painter::FillRect(const PlatformRect& rect) {
    host::Rect edges;
    if (!context_ || !ClampedEdges(rect, edges)) return;
    SelectBrush();
    context_->FillRect(edges, color_);
}

void Painter::DrawEllipse(const PlatformRect& rect) {
    host::Rect edges;
    if (!context_ || !ClampedEdges(rect, edges)) return;
    SelectPen();
    // The null brush keeps the inside unpainted. It displaces the colour brush behind the flag's
    // back, so the flag is cleared to make SelectBrush set the brush again.
    context_->SetNullBrush();
    context_->Ellipse(edges);
    brush_selected_ = false;
    SelectBrush();
}

void Painter::FillEllipse(const PlatformRect& rect) {
    host::Rect edges;
    if (!context_ || !ClampedEdges(rect, edges)) return;
    SelectPen();
    SelectBrush();
    context_->Ellipse(edges);
}

void Painter::DrawLine(PlatformPoint from, PlatformPoint to, int width) {
    if (!context_) return;
    // A pen of this width for this line only; the painter's own pen is
    // selected again by the next call that needs it.
    context_->SetPen(color_, width);
    context_->DrawLine({from.x, from.y}, {to.x, to.y});
    pen_selected_ = false;
}

// The width grows downwards from a horizontal line's point and to the right from a vertical one's.
void Painter::DrawAxisLine(PlatformPoint point, int length, bool horizontal, int width) {
    if (horizontal) {
        FillRect({point.x, point.y, length, width});
    } else {
        FillRect({point.x, point.y, width, length});
    }
}

void Painter::DrawString(PlatformPoint point, const char16_t* text, int length, int extra_spacing) {
    if (!context_ || !text || length <= 0) return;
    // The text colour is sent once per colour change, since ResetState clears the flag.
    if (!text_color_set_) {
        context_->SetTextColor(color_);
        text_color_set_ = true;
    }
    int previous = context_->SetTextCharacterExtra(extra_spacing);
    context_->TextOut(point.x, point.y, text, length);
    context_->SetTextCharacterExtra(previous);
}

void Painter::InvertRect(const PlatformRect& rect) {
    host::Rect edges;
    if (!context_ || !ClampedEdges(rect, edges)) return;
    context_->InvertRect(edges);
}

// The strips must not overlap, because inverting a pixel twice restores it. For {0, 0, 10, 8} and
// width 2 the sides are 2 x 8 at x = 0 and 8, and the top and bottom are 6 x 2 at x = 2. A
// rectangle exactly two widths wide is covered by its sides alone.
void Painter::InvertFrame(const PlatformRect& rect, int width) {
    if (width < 1 || rect.width < 2 * width || rect.height < 2 * width) return;
    InvertRect({rect.x, rect.y, width, rect.height});
    InvertRect({rect.x + rect.width - width, rect.y, width, rect.height});
    if (2 * width < rect.width) {
        InvertRect({rect.x + width, rect.y, rect.width - 2 * width, width});
        InvertRect({rect.x + width, rect.y + rect.height - width, rect.width - 2 * width, width});
    }
}

void Painter::DrawBitmap(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y) {
    DrawBitmapScaled(bitmap, source, {x, y, source.width, source.height});
}

// Transparency and alpha take the same path as opaque drawing, as the bitmap's own Blit decides
// how its pixels are combined.
void Painter::DrawBitmapTransparent(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y) {
    DrawBitmap(bitmap, source, x, y);
}

void Painter::DrawBitmapAlpha(PlatformBitmap* bitmap, const PlatformRect& source, int x, int y) {
    DrawBitmap(bitmap, source, x, y);
}

void Painter::DrawBitmapScaled(PlatformBitmap* bitmap, const PlatformRect& source,
                               const PlatformRect& destination) {
    if (!bitmap || !context_) return;
    bitmap->Blit(context_, source, destination);
}

void Painter::DrawBitmapScaledTransparent(PlatformBitmap* bitmap, const PlatformRect& source,
                                          const PlatformRect& destination) {
    DrawBitmapScaled(bitmap, source, destination);
}

void Painter::DrawBitmapScaledAlpha(PlatformBitmap* bitmap, const PlatformRect& source,
                                    const PlatformRect& destination) {
    DrawBitmapScaled(bitmap, source, destination);
}

void Painter::DrawBitmapTiled(PlatformBitmap* bitmap, PlatformPoint phase, const PlatformRect& destination,
                              int scale_percent) {
    (void)bitmap;
    (void)phase;
    (void)destination;
    (void)scale_percent;
}

// The copy asks for alpha and so gets a 32-bit section. The caller owns the result, which is null
// without a context or when the bitmap or its memory context cannot be made.
PlatformBitmap* Painter::CopyToBitmap(const PlatformRect& rect) {
    if (!context_) return nullptr;
    auto* bitmap = new (std::nothrow) DibBitmap(rect.width, rect.height, 1, 1, 0, 0);
    if (!bitmap) return nullptr;
    host::DeviceContext* copy_context = bitmap->GetInitStatus() == kStatusOk ? bitmap->AcquireContext() : nullptr;
    if (!copy_context) {
        delete bitmap;
        return nullptr;
    }
    copy_context->StretchBlt({0, 0, rect.width, rect.height}, *context_, Edges(rect), host::kSrcCopy);
    // Matches the AcquireContext above; the bitmap counts its users.
    bitmap->ReleaseContext();
    return bitmap;
}

bool Painter::HasDirectPixels() {
    return target_bitmap_ && target_bitmap_->GetPixels();
}

PlatformBitmap* Painter::GetTargetBitmap() {
    return target_bitmap_;
}

PlatformRect Painter::GetPaintRect() {
    return paint_rect_;
}

int Painter::SupportsBitmapMode(int mode) {
    // A raster printer is refused every mode.
    if (context_ && context_->GetDeviceCaps(host::DeviceCap::kTechnology) == host::kTechnologyRasterPrinter)
        return 0;
    return mode == kBitmapModeOpaque || mode == kBitmapModeTransparent ? 1 : 0;
}

// Makes the next drawing calls set pen, brush and text colour again; nothing is sent to the
// context here.
void Painter::ResetState() {
    pen_selected_ = false;
    brush_selected_ = false;
    text_color_set_ = false;
}

void Painter::Release() {
    if (context_) {
        // Replaces the painter's pen and brush with plain ones of colour 0 before the flags and
        // the colour are cleared. The context pointer and the clip stack stay as they are.
        context_->SetPen(0, 1);
        context_->SetBrush(0);
        if (font_before_saved_) context_->SelectFont(font_before_);
    }
    font_before_ = nullptr;
    font_before_saved_ = false;
    pen_made_ = brush_made_ = false;
    ResetState();
    color_ = 0;
    font_ = nullptr;
}

}  // namespace velka
