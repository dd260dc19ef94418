/*
 * Makes one system font and measures text with it. The constructor creates the face and reads its
 * metrics once, so the getters answer from the stored copy. Widths come from a device context with
 * the face selected: the shared one, which keeps the face afterwards, or a painter's, which gets
 * its former font back.
 */
#include "platform/graphics/font.h"

#include <algorithm>

#include "core/status.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/shared_measuring_context.h"
#include "platform/host/utf16.h"

namespace velka {

namespace {

constexpr std::size_t kMaxFaceNameLength = 32;

}  // namespace

Font::Font(const char16_t* face_name, int height, int weight_hundreds, bool italic, int minimum_height)
    : italic_(italic), weight_hundreds_(weight_hundreds) {
    host::LogicalFont request;
    // A negative height asks the system for a character height; 9 with a minimum of 12 gives -12.
    request.height = -std::max(height, minimum_height);
    request.weight = weight_hundreds * 100;
    request.italic = italic;
    std::u16string name = face_name ? std::u16string(face_name, host::Utf16Length(face_name)) : u"Nina";
    request.face_name = name.substr(0, kMaxFaceNameLength);
    face_ = host::FontFace::Create(request);
    // Without a face the status stays -1 and both width methods return 0.
    if (!face_) return;
    status_ = kStatusOk;
    SelectForMeasuring();
    metrics_ = face_->Metrics();
}

Font::~Font() {
    host::DeviceContext& shared = SharedMeasuringContext();
    // The shared context may still hold this face, and must let go of it before face_ frees it.
    if (face_ && shared.SelectedFont() == face_.get()) shared.SelectFont(nullptr);
}

void Font::SelectForMeasuring() {
    host::DeviceContext& shared = SharedMeasuringContext();
    if (shared.SelectedFont() != face_.get()) shared.SelectFont(face_.get());
}

int Font::GetAscent() {
    return metrics_.ascent;
}

int Font::GetDescent() {
    return metrics_.descent;
}

int Font::GetInternalLeading() {
    return metrics_.internal_leading;
}

int Font::GetHeight() {
    return metrics_.height;
}

int Font::GetAverageCharWidth() {
    return metrics_.average_char_width;
}

int Font::GetOverhang() {
    return metrics_.overhang;
}

int Font::StringWidth(const char16_t* text, int length, int extra_spacing) {
    if (!face_) return 0;
    SelectForMeasuring();
    return MeasureIn(SharedMeasuringContext(), text, length, extra_spacing);
}

int Font::StringWidthOnPainter(const char16_t* text, int length, Painter* painter, int extra_spacing) {
    host::DeviceContext* context = painter ? painter->GetDeviceContext() : nullptr;
    if (!context || !face_) return 0;
    host::FontFace* previous = context->SelectFont(face_.get());
    int width = MeasureIn(*context, text, length, extra_spacing);
    context->SelectFont(previous);
    return width;
}

int Font::MeasureIn(host::DeviceContext& context, const char16_t* text, int length, int extra_spacing) {
    // The spacing is set for this measurement only and then put back, so that later text in the
    // same context is not widened.
    int previous = context.SetTextCharacterExtra(extra_spacing);
    int width = context.GetTextExtent(text, length).x;
    context.SetTextCharacterExtra(previous);
    return width;
}

}  // namespace velka
