/*
 * Sets an element's computed font on the drawing device and reads that font's metrics back.
 */
#include "documents/document/view_font_device.h"

#include "render/device/drawing_device.h"
#include "style/stack/element_style_reads.h"

namespace velka {

StyleFontMetrics ViewFontDevice::ApplyFont(const CascadedProps& record) {
    StyleFontMetrics metrics;
    if (!device_) return metrics;
    // Must precede the getters, which answer for the font currently set; the device keeps it
    // afterwards.
    ApplySavedFontToDevice(record, device_);
    metrics.ascent = device_->GetFontAscent();
    metrics.descent = device_->GetFontDescent();
    metrics.internal_leading = device_->GetFontInternalLeading();
    metrics.average_char_width = device_->GetFontAverageCharWidth();
    return metrics;
}

}  // namespace velka
