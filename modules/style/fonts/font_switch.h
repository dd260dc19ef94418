#pragma once

namespace velka {

struct PlatformFontInfo;
class StyleTable;

// Which face shows the characters of a text being scanned: the preferred
// face (the one the text asked for), the face in use, and the Unicode block
// of the last character checked with its range (none yet: block 128, range
// 0xFFFF .. 0).
struct FontSwitchState {
    PlatformFontInfo* preferred = nullptr;
    PlatformFontInfo* current = nullptr;
    int block = 128;
    int low = 0xFFFF;
    int high = 0;

    // Starts with the face of a font number as preferred and current.
    void Init(StyleTable* table, int font_number);
};

// 1 when a face is in use, the character is not a directional embedding
// control (U+202A to U+202E) and it lies outside the last block's range.
int NeedsFontCheck(const FontSwitchState& state, char16_t character);

// Looks up the character's block and decides whether the face in use must
// change: 1 when it changed (or must be taken as changed), 0 when it stays.
// The language index chooses among Chinese and Japanese faces.
int SwitchFontForCharacter(StyleTable* table, char16_t character, FontSwitchState& state, int language);

}  // namespace velka
