// Fonts, text measuring and text drawing on the drawing device.

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/graphics/font.h"
#include "platform/graphics/painter.h"
#include "render/device/drawing_device.h"
#include "render/device/font_runs.h"
#include "render/device/text_transform.h"
#include "render/fonts/font_cache.h"
#include "render/fonts/style_table_port.h"

namespace velka {

namespace {

// Texts up to this length are transformed without allocating.
constexpr int kScratchLength = 1024;
constexpr int kTextScratchBuffer = 2;
// Character set that every description drawn gets.
constexpr int kDeviceCharset = 1;

// Every short text shares this one buffer, so a transformed text must be used up before the next
// one is made. The buffer has to hold at least kScratchLength characters.
char16_t* SharedScratch() {
    static char16_t fallback[kScratchLength + 1];
    return GlobalMemoryManager ? GlobalMemoryManager->ScratchBuffer(kTextScratchBuffer) : fallback;
}

}  // namespace

// The setters only change the description and mark it; the font itself is fetched here, when it is
// needed. Several changes in a row thus cost one lookup.
int DrawingDevice::UpdateFont() {
    if (!font_description_.changed && current_font_) return kStatusOk;
    // Cleared before the lookup, so after a failure a font already held stays in use until the
    // description changes again. With no font held, each call tries again.
    font_description_.changed = 0;
    Font* font = GlobalFontCache ? GlobalFontCache->GetFont(font_description_, zoom_) : nullptr;
    if (!font) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return kStatusOutOfMemory;
    }
    // The old font is given up only once the new one is there.
    ReleaseFont();
    current_font_ = font;
    if (painter_) painter_->SetFont(font);
    return kStatusOk;
}

void DrawingDevice::SetFont(int number) {
    // SetFontDescription records the number too, so asking for the same number after it changes
    // nothing.
    if (number == current_font_number_) return;
    if (font_description_.font_number != number) {
        font_description_.font_number = number;
        font_description_.changed = 1;
    }
    if (font_description_.charset != kDeviceCharset) {
        font_description_.charset = kDeviceCharset;
        font_description_.changed = 1;
    }
    current_font_number_ = number;
}

void DrawingDevice::SetFontDescription(const FontDescription& description) {
    font_description_.Assign(description);
    current_font_number_ = description.font_number;
}

void DrawingDevice::SetFontStyle(int style) {
    // Style 1 is upright and 2 italic; other values leave the font as it is.
    if (style != 1 && style != 2) return;
    int italic = style == 2 ? 1 : 0;
    if (font_description_.italic == italic) return;
    font_description_.italic = italic;
    font_description_.changed = 1;
}

void DrawingDevice::SetFontSize(int size) {
    if (font_description_.size == size) return;
    font_description_.size = size;
    font_description_.changed = 1;
}

// Null after a failed update, even if current_font_ still holds the previous font. FontMetric
// differs here: it goes on measuring with that previous font.
Font* DrawingDevice::GetCurrentFont() {
    return UpdateFont() < 0 ? nullptr : current_font_;
}

// Leaves current_font_, the painter's font and the changed mark untouched.
Font* DrawingDevice::LookupFont() {
    return GlobalFontCache ? GlobalFontCache->GetFont(font_description_, zoom_) : nullptr;
}

template <typename Metric>
int DrawingDevice::FontMetric(Metric metric) {
    (void)UpdateFont();
    return current_font_ ? ToDocumentLength((current_font_->*metric)()) : 0;
}

int DrawingDevice::GetFontAscent() {
    return FontMetric(&Font::GetAscent);
}

int DrawingDevice::GetFontDescent() {
    return FontMetric(&Font::GetDescent);
}

int DrawingDevice::GetFontInternalLeading() {
    return FontMetric(&Font::GetInternalLeading);
}

int DrawingDevice::GetFontHeight() {
    return FontMetric(&Font::GetHeight);
}

int DrawingDevice::GetFontAverageCharWidth() {
    return FontMetric(&Font::GetAverageCharWidth);
}

// Needs current_font_, which both callers check. Font and spacing are measured in screen pixels at
// the current zoom, and only the sum is turned into document units, so rounding happens once for
// the text and not for each character.
int DrawingDevice::FontWidth(const char16_t* text, int length, Painter* painter) {
    int spacing = ToScreenLength(extra_spacing_);
    int width = painter ? current_font_->StringWidthOnPainter(text, length, painter, spacing)
                        : current_font_->StringWidth(text, length, spacing);
    // A negative spacing narrows the text down to nothing at most.
    return ToDocumentLength(std::max(width, 0));
}

int DrawingDevice::GetStringWidth(const char16_t* text, int length) {
    (void)UpdateFont();
    if (!current_font_ || std::abs(font_description_.size) <= 0 || length <= 0) return 0;
    if (painter_ || zoom_ == 100 || !view_) return FontWidth(text, length, painter_);
    // Measured where it will be drawn: on a painter of the view.
    Painter* borrowed = view_->GetPainter({}, 1);
    // The borrowed painter may be null; FontWidth then measures without one.
    int width = FontWidth(text, length, borrowed);
    if (borrowed) view_->ReleasePainter({});
    return width;
}

// Unlike GetStringWidth, this borrows no painter from the view: outside a paint it measures
// without one at any zoom.
int DrawingDevice::MeasureString(const char16_t* text, int length) {
    (void)UpdateFont();
    if (!current_font_ || length <= 0) return 0;
    return FontWidth(text, length, painter_);
}

// The result lies in the shared buffer or, above 1024 characters, in heap, which the caller must
// keep alive as long as it uses the pointer. Null means that the allocation failed, which has been
// reported by then.
char16_t* DrawingDevice::TransformIntoScratch(const char16_t* text, int length, int flags,
                                              std::unique_ptr<char16_t[]>& heap) {
    char16_t* buffer = SharedScratch();
    if (length > kScratchLength) {
        heap.reset(new (std::nothrow) char16_t[static_cast<std::size_t>(length)]);
        if (!heap) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return nullptr;
        }
        buffer = heap.get();
    }
    TransformText(text, buffer, length, flags);
    return buffer;
}

// Measuring and drawing share this loop, so the width returned matches what is drawn. The text is
// rewritten in place and must be a writable copy. DrawString and GetStringWidth do not touch the
// shared scratch buffer, so it can hold the text throughout.
unsigned DrawingDevice::SmallCapsRuns(int x, int y, char16_t* text, int length, bool draw) {
    unsigned total = 0;
    int full = std::abs(font_description_.size);
    // The loop moves on by the length of each run, so a run must have at least one character.
    for (int position = 0; position < length;) {
        char16_t* run_text = text + position;
        int run = CountCaseRun(run_text, length - position);
        int width = 0;
        if (IsUpperCase(run_text[0])) {
            if (draw) DrawString(x, y, run_text, run);
            width = GetStringWidth(run_text, run);
        } else {
            // Lower case drawn as capitals of a smaller font on the same
            // baseline.
            int ascent = GetFontAscent();
            // The size is cut to a whole number: 12 gives 9.6 and so 9.
            SetFontSize(static_cast<int>(0.8 * full));
            (void)UpdateFont();
            int small_ascent = GetFontAscent();
            TransformText(run_text, run_text, run, kTextUppercase);
            // The text is placed by its top, so the smaller font is moved down by the difference
            // of the ascents: with 12 and 9 it starts 3 units lower.
            if (draw) DrawString(x, y + ascent - small_ascent, run_text, run);
            width = GetStringWidth(run_text, run);
            // The next run and the caller expect the full size again.
            SetFontSize(full);
            (void)UpdateFont();
        }
        x += width;
        total += static_cast<unsigned>(width);
        position += run;
    }
    return total;
}

unsigned DrawingDevice::GetTextWidth(const char16_t* text, int length, int flags) {
    (void)UpdateFont();
    if (length <= 0) return 0;
    std::unique_ptr<char16_t[]> heap;
    // Transformed before measuring, since the changed letters can have other widths.
    char16_t* buffer = TransformIntoScratch(text, length, flags, heap);
    if (!buffer) return 0;
    if (!(flags & kTextSmallCaps)) return static_cast<unsigned>(GetStringWidth(buffer, length));
    return SmallCapsRuns(0, 0, buffer, length, false);
}

void DrawingDevice::DrawString(int x, int y, const char16_t* text, int length) {
    if (!painter_) return;
    (void)UpdateFont();
    if (!current_font_ || std::abs(font_description_.size) < 1) return;
    // The spacing is scaled as in FontWidth, so that drawn and measured texts agree.
    painter_->DrawString(DocumentToScreen(x, y), text, length, ToScreenLength(extra_spacing_));
}

void DrawingDevice::DrawText(int x, int y, const char16_t* text, int length, int flags) {
    if (!painter_) return;
    (void)UpdateFont();
    std::unique_ptr<char16_t[]> heap;
    char16_t* buffer = length > 0 ? TransformIntoScratch(text, length, flags, heap) : nullptr;
    // The buffer is also null for an empty text; only a failed allocation ends here.
    if (length > 0 && !buffer) return;
    if (!(flags & kTextSmallCaps) || length <= 0)
        DrawString(x, y, buffer, length);
    else
        SmallCapsRuns(x, y, buffer, length, true);
}

// The position must already have scroll and view offset applied, as DrawFramedText does. The font
// is updated for each run because the walk can change the description between runs. No extra
// letter spacing is used.
void DrawingDevice::DrawStringWithFallbackFonts(int x, int y, const char16_t* text, int length) {
    (void)WalkFontRuns(*this, text, length, [this, x, y](int advance, const char16_t* run, int run_length) {
        if (painter_ && UpdateFont() == kStatusOk)
            painter_->DrawString(ToScreenPoint(x + advance, y), run, run_length, 0);
    });
}

void DrawingDevice::DrawFramedText(int x, int y, int width, int height, const char16_t* text, int length) {
    if (width < 2 || height < 2) return;
    if (length > 0) {
        // Takes the unscrolled position, since PushClipRect applies offset and scroll itself; the
        // text call below needs them applied beforehand. If the push fails, the method leaves
        // without a pop, and the frame is not drawn either.
        int status = PushClipRect(x, y, width, height);
        if (status < 0) {
            MemoryManager::ReportStatus(status);
            return;
        }
        DrawStringWithFallbackFonts(x + 1 + view_offset_x_ - scroll_x_, y + view_offset_y_ - scroll_y_, text,
                                    length);
        PopClipRect();
    }
    std::int32_t frame = static_cast<std::int32_t>(background_color_);
    DrawBorderEdge(x, y, width, 1, kBorderInset, frame, true, true, 0, 0);
    DrawBorderEdge(x, y, height, 1, kBorderInset, frame, false, true, 0, 0);
    // The last column lies inside the box: x 10 and width 50 put this edge at 59.
    DrawBorderEdge(x + width - 1, y, height, 1, kBorderInset, frame, false, false, 0, 0);
    DrawBorderEdge(x, y + height - 1, width, 1, kBorderInset, frame, true, false, 0, 0);
}

}  // namespace velka
