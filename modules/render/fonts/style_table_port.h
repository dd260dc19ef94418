#pragma once

namespace velka {

class FontManager;
struct FontDescription;

// What the rendering code asks of the style table, which lies above it: the
// font manager, the face name of a font number and the font of the default
// style. The style table implements it and registers itself while it
// exists; without one no font can be made.
class StyleTablePort {
public:
    virtual ~StyleTablePort() = default;
    virtual FontManager* GetFontManager() = 0;
    // The face name of a font number, null when the number names no face.
    virtual const char16_t* GetFontName(int number) = 0;
    // The font description of the default style of element type 0, null
    // when it has none.
    virtual const FontDescription* GetDefaultFontDescription() = 0;
    // The length of the next run of the text to draw with one face: the
    // next word with the white space behind it, ended early where the face
    // must change, starting from the face of the font number; the font
    // number becomes the face chosen for the run, or -1 when the given one
    // serves.
    virtual int MeasureFontRun(const char16_t* text, int length, int& font_number) = 0;
};

StyleTablePort* GetStyleTablePort();
void SetStyleTablePort(StyleTablePort* port);

}  // namespace velka
