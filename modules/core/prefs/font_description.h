#pragma once

namespace velka {

// A wanted font as a plain value: face by font number (the index of the face
// in the style table's platform font list, -1 when no platform face has the
// name), size, weight and styles. The changed flag is set whenever a field
// that matters for the platform font changed; its owner clears it after
// looking the font up again.
struct FontDescription {
    int overline = 0;
    int changed = 1;
    int weight = 4;  // in hundreds: 4 normal, 7 bold
    int underline = 0;
    int size = 10;  // character height in pixels at zoom 100
    int strike_out = 0;
    int italic = 0;
    int charset = 0;  // platform character-set code, one byte
    int font_number = 0;

    // Equal in every field but the changed flag.
    bool IsEqual(const FontDescription& other) const;
    // Copies every field but the changed flag, which becomes 1, unless the
    // two are equal already.
    void Assign(const FontDescription& other);
    // The font number of a face through the style table (-1 without one),
    // taken as a signed 16-bit value; a new number marks the change.
    void SetFaceName(const char16_t* name);
};

}  // namespace velka
