/*
 * Answers questions about an element from its hint entries, and carries font settings between a
 * computed record and a drawing device. The hint queries share one linear search and take no
 * cascade level, so they do not depend on computed properties. On the font side order matters: a
 * font has to be selected before its metrics are read, because the device reports on its current
 * font.
 */
#include "style/stack/element_style_reads.h"

#include "core/prefs/font_description.h"
#include "doctree/element/markup_element.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/hint_entry.h"
#include "style/cascade/style_hint_builder.h"

namespace velka {

namespace {

constexpr int kNoTextAlignHint = 5;
// Drops the top five bits of a 32-bit value, so the comparison with kNoColor ignores whatever they
// hold.
constexpr std::uint32_t kHintColorMask = 0x7FFFFFF;

}  // namespace

// With duplicate codes the entry at the lowest index wins. A null array gives null whatever the
// count says.
const HintEntry* FindHintEntry(const MarkupElement* element, int code) {
    const auto* hints = static_cast<const HintEntry*>(element->HintEntries());
    for (int i = 0; hints && i < element->HintCount(); ++i)
        if (hints[i].code == code) return &hints[i];
    return nullptr;
}

bool HasStyledBackground(const MarkupElement* element) {
    const HintEntry* background = FindHintEntry(element, kHintBackground);
    if (background && (static_cast<std::uint32_t>(background->value) & kHintColorMask) == kNoColor) return true;
    const HintEntry* image = FindHintEntry(element, kHintBackgroundImage);
    return image && image->pointer;
}

bool HasBackgroundHint(const MarkupElement* element) { return FindHintEntry(element, kHintBackground); }

int GetStyledTextAlign(const MarkupElement* element) {
    const HintEntry* box = FindHintEntry(element, kHintBox);
    return box ? BoxHintFields::Unpack(box->value).text_align : kNoTextAlignHint;
}

void ApplySavedFontToDevice(const CascadedProps& record, DrawingDevice* device) {
    // A negative number keeps the device's font. Selection comes first so that size and weight are
    // compared with the chosen font's description.
    if (record.font_number >= 0) device->SetFont(record.font_number);
    FontDescription description = device->GetFontDescription();
    bool changed = false;
    if (record.font_size >= 0 && record.font_size != description.size) {
        description.size = record.font_size;
        changed = true;
    }
    // Zero stands for no weight here, whereas a size of 0 is still applied.
    if (record.font_weight != 0 && record.font_weight != description.weight) {
        description.weight = record.font_weight;
        changed = true;
    }
    if (changed) {
        description.changed = 1;
        device->SetFontDescription(description);
    }
    if (record.font_style >= 0) device->SetFontStyle(record.font_style);
    // Set unconditionally, so spacing from an earlier record does not linger.
    device->SetExtraSpacing(record.letter_spacing);
}

void ReadFontMetrics(CascadedProps& record, DrawingDevice* device) {
    record.font_ascent = static_cast<std::int16_t>(device->GetFontAscent());
    record.font_descent = static_cast<std::int16_t>(device->GetFontDescent());
    record.font_internal_leading = static_cast<std::int16_t>(device->GetFontInternalLeading());
    record.font_average_char_width = static_cast<std::int16_t>(device->GetFontAverageCharWidth());
}

void SetupDrawingDevice(CascadeEntry* level, DrawingDevice* device, int font_number) {
    device->SetFont(font_number);
    ReadFontMetrics(level->properties, device);
}

}  // namespace velka
