#pragma once

namespace velka {

// A wanted font as a plain value: face by font number (the index of the face
// in the style table's platform font list, -1 when no platform face has the
// name), size, weight and styles. The changed flag is set whenever a field
// that matters for the platform font changed; its owner clears it after
// looking the font up again. A new description starts as a copy of
// kDefaultFontDescription.
struct FontDescription {
    int overline;
    int changed;
    int weight;  // in hundreds: 4 normal, 7 bold
    int underline;
    int size;  // character height in pixels at zoom 100
    int strike_out;
    int italic;
    int charset;  // platform character-set code, one byte
    int font_number;

    // Equal in every field but the changed flag.
    bool IsEqual(const FontDescription& other) const;
    // Copies every field but the changed flag, which becomes 1, unless the
    // two are equal already.
    void Assign(const FontDescription& other);
    // The font number of a face through the style table (-1 without one),
    // taken as a signed 16-bit value; a new number marks the change.
    void SetFaceName(const char16_t* name);
};

inline constexpr FontDescription kDefaultFontDescription = {0, 1, 4, 0, 10, 0, 0, 0, 0};

}  // namespace velka
