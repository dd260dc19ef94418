#pragma once

#include "render/device/drawing_device.h"
#include "render/fonts/style_table_port.h"

namespace velka {

// Walks the text in runs that one face can show: the device's font, or the
// face the style table falls back to for the run's characters. Each run is
// handed to visit(x advance, run text, run length) with the device set to
// its face; the device's own font is set again at the end. Answers the
// width of all runs, in document units.
template <typename Visit>
int WalkFontRuns(DrawingDevice& device, const char16_t* text, int length, Visit visit) {
    const int starting_font = device.GetCurrentFontNumber();
    StyleTablePort* table = GetStyleTablePort();
    int advance = 0;
    for (int position = 0; position < length;) {
        device.SetFont(starting_font);
        int number = starting_font;
        int run = table ? table->MeasureFontRun(text + position, length - position, number) : length - position;
        if (run <= 0) run = length - position;
        if (number != -1) device.SetFont(number);
        const int width = device.GetStringWidth(text + position, run);
        visit(advance, text + position, run);
        advance += width;
        position += run;
    }
    device.SetFont(starting_font);
    return advance;
}

// The width of the text as drawn with fallback faces.
inline int GetStringWidthWithFallbackFonts(DrawingDevice& device, const char16_t* text, int length) {
    return WalkFontRuns(device, text, length, [](int, const char16_t*, int) {});
}

}  // namespace velka
