/*
 * Keeps a colour and its two shades in step by deriving both whenever the colour is set; one
 * shared instance serves as the default background.
 */
#include "render/device/color_triple.h"

#include "core/prefs/preference_store.h"

namespace velka {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

ColorTriple::ColorTriple() {
    SetColor(GlobalPreferenceStore ? GlobalPreferenceStore->GetBackgroundColor() & 0xFFFFFF : kWhite);
}

void ColorTriple::SetColor(std::uint32_t color) {
    color_ = color;
    dark_ = 0;
    light_ = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t channel = color >> shift & 0xFF;
        dark_ |= (channel / 2) << shift;
        // A channel of 100 gives 50 for the dark shade and 255 - 77 = 178 for the light one.
        light_ |= (255 - (255 - channel) / 2) << shift;
    }
}

ColorTriple& DefaultBackgroundColors() {
    static ColorTriple colors;
    return colors;
}

}  // namespace velka
