#pragma once

#include <cstdint>

namespace velka {

class StyleTable;
struct FontSwitchState;

// One word of a text run: its start offset in the text (set by the
// caller), its length in characters and a flag word. The scanner sets the
// bits below; the text layout uses the others.
struct WordInfo {
    static constexpr int kFontShift = 15;
    static constexpr std::uint32_t kFontMask = 0x3FFu << kFontShift;
    // A font number that names no face (all ones).
    static constexpr int kNoFont = 0x3FF;
    // A line feed, vertical tab or carriage return ends the word.
    static constexpr std::uint32_t kForcedBreak = 1u << 27;
    static constexpr std::uint32_t kTab = 1u << 28;
    static constexpr std::uint32_t kSpaceFollows = 1u << 29;
    static constexpr std::uint32_t kNotCjk = 1u << 31;

    std::uint16_t start = 0;
    std::uint16_t length = 0;
    std::uint32_t flags = 0;

    // The font number of the word (bits 15-24).
    int FontNumber() const { return static_cast<int>((flags & kFontMask) >> kFontShift); }
    void SetFontNumber(int number) {
        flags = (flags & ~kFontMask) | ((static_cast<std::uint32_t>(number) << kFontShift) & kFontMask);
    }
};

// White-space modes of the scanner (keyword codes); any other code scans
// as normal.
inline constexpr int kWhiteSpacePre = 17;
inline constexpr int kWhiteSpacePreWrap = 157;
inline constexpr int kWhiteSpaceNowrap = 9;

// Hiragana to Hangul syllables.
bool IsCjkCharacter(char16_t character);

// What the scanner needs beside the text: the white-space mode, whether
// words break at spaces in "pre" ("pre-wrap" lines), whether a no-break
// space counts as a space, and the fonts: the style table with the font
// switch state of the run (no font checks without both) and the language
// index of the document.
struct WordScanOptions {
    int mode = 0;
    bool wrap_at_spaces = false;
    bool nbsp_breaks = false;
    StyleTable* table = nullptr;
    FontSwitchState* fonts = nullptr;
    int language = 0;
};

// Cuts the next word from the text at position (up to end): 0 at the end
// of the text, else 1 with the word's length and flags set and the
// position moved behind the word and what was consumed with it (white
// space, a tab, a line break). With fonts the word's font number becomes
// the face that shows it (kept without); a word ends where a
// line may break, where white space starts, where the text changes between
// CJK and other scripts, and where another font must take over.
int ScanNextWord(const char16_t*& position, const char16_t* end, WordInfo& word, const WordScanOptions& options);

// 1 when every character is white space other than the no-break and the
// ideographic space; an empty text gives 1.
bool IsCollapsibleWhitespace(const char16_t* text, int length);

}  // namespace velka
