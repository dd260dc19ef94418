#include "style/words/word_scanner.h"

#include "core/text/uni_case.h"
#include "encodings/linebreak/line_break_table.h"
#include "style/fonts/font_switch.h"
#include "style/fonts/platform_font_list.h"

namespace velka {

namespace {

constexpr char16_t kTabChar = 0x09;
constexpr char16_t kLineFeed = 0x0A;
constexpr char16_t kVerticalTab = 0x0B;
constexpr char16_t kCarriageReturn = 0x0D;
constexpr char16_t kNoBreakSpace = 0xA0;
constexpr char16_t kSoftHyphen = 0xAD;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool IsLineBreak(char16_t c) { return c == kLineFeed || c == kVerticalTab || c == kCarriageReturn; }

// Spaces of the scanner: the white space of the core text rules, where a
// no-break space counts only when it may break.
bool IsBreakingSpace(char16_t c, const WordScanOptions& options) {
    if (c == kNoBreakSpace) return options.nbsp_breaks;
    return IsUniWhitespace(c);
}

// Spaces that belong to the word they stand in.
bool IsSpaceInWord(char16_t c) { return c == kZeroWidthSpace || c == kIdeographicSpace || c == kByteOrderMark; }

// Whether the unit at p is the second half of a surrogate pair begun
// after start: it belongs to the character before it, so no face change or
// line break may come between them.
bool EndsSurrogatePair(const char16_t* p, const char16_t* start) {
    return p > start && *p >= 0xDC00 && *p <= 0xDFFF && p[-1] >= 0xD800 && p[-1] <= 0xDBFF;
}

// True when the face must change before the character and the word (not
// at its start) ends there.
bool FontEndsWordBefore(char16_t c, bool at_start, const WordScanOptions& options) {
    if (!options.table || !options.fonts || !NeedsFontCheck(*options.fonts, c)) return false;
    return SwitchFontForCharacter(options.table, c, *options.fonts, options.language) && !at_start;
}

// With fonts, a word is shown in the face in use after its first character
// was checked.
void TakeCurrentFont(WordInfo& word, const WordScanOptions& options) {
    if (options.fonts && options.fonts->current) word.SetFontNumber(options.fonts->current->face_index);
}

// Moves past a line break: a carriage return followed by a line feed is one.
const char16_t* SkipLineBreak(const char16_t* p, const char16_t* end) {
    if (*p == kCarriageReturn && p + 1 < end && p[1] == kLineFeed) return p + 2;
    return p + 1;
}

void SetCjkBit(WordInfo& word, const char16_t* start, const char16_t* last_walked) {
    if (!last_walked || last_walked < start || !IsCjkCharacter(*last_walked))
        word.flags |= WordInfo::kNotCjk;
    else
        word.flags &= ~WordInfo::kNotCjk;
}

// "pre": only tabs, line breaks, script changes, font changes and (with
// wrapping at spaces) the start of a word after spaces end a word.
void ScanPre(const char16_t*& position, const char16_t* end, WordInfo& word, const WordScanOptions& options) {
    const char16_t* start = position;
    const char16_t* p = start;
    const char16_t* last = nullptr;
    bool consumed_break = false;
    while (p < end) {
        char16_t c = *p;
        bool at_start = p == start;
        if (EndsSurrogatePair(p, start)) {
            last = p++;
            continue;
        }
        if (!at_start && IsCjkCharacter(c) != IsCjkCharacter(p[-1])) break;
        if (c == kTabChar) {
            if (at_start) {
                word.flags |= WordInfo::kTab;
                position = p + 1;
                consumed_break = true;
            }
            if (options.wrap_at_spaces) word.flags |= WordInfo::kSpaceFollows;
            break;
        }
        if (IsLineBreak(c)) {
            word.flags |= WordInfo::kForcedBreak;
            if (options.wrap_at_spaces) word.flags |= WordInfo::kSpaceFollows;
            word.length = static_cast<std::uint16_t>(p - start);
            position = SkipLineBreak(p, end);
            SetCjkBit(word, start, last);
            return;
        }
        if (c == kSoftHyphen && !at_start) break;
        if (options.wrap_at_spaces && !at_start && !IsBreakingSpace(c, options) &&
            IsBreakingSpace(p[-1], options)) {
            word.flags |= WordInfo::kSpaceFollows;
            break;
        }
        if (c != kSoftHyphen && FontEndsWordBefore(c, at_start, options)) break;
        if (at_start) TakeCurrentFont(word, options);
        last = p;
        ++p;
    }
    word.length = static_cast<std::uint16_t>(p - start);
    if (!consumed_break) position = p;
    SetCjkBit(word, start, last);
}

// Normal, "nowrap" and "pre-wrap": words end at spaces and where the line
// may break; the white space after them is consumed.
void ScanWrapping(const char16_t*& position, const char16_t* end, WordInfo& word, const WordScanOptions& options) {
    const char16_t* start = position;
    const char16_t* p = start;
    const char16_t* last = nullptr;
    bool breaks = options.mode != kWhiteSpaceNowrap;
    bool pre_wrap = options.mode == kWhiteSpacePreWrap;
    int previous_class = 0;
    while (p < end) {
        char16_t c = *p;
        if (IsBreakingSpace(c, options) && !IsSpaceInWord(c)) break;
        if (EndsSurrogatePair(p, start)) {
            last = p++;
            continue;
        }
        bool at_start = p == start;
        int line_class = LineBreakTable::GetClass(c);
        if (c == kSoftHyphen) {
            if (at_start) last = p++;
            break;
        }
        if (!at_start && breaks) {
            bool break_before = (line_class & LineBreakTable::kBreakBefore) &&
                                !(previous_class & LineBreakTable::kNoBreakAfter);
            bool break_after = (previous_class & LineBreakTable::kBreakAfter) &&
                               !(line_class & LineBreakTable::kNoBreakBefore);
            if (break_before || break_after || IsCjkCharacter(c) != IsCjkCharacter(p[-1])) break;
        }
        if (FontEndsWordBefore(c, at_start, options)) break;
        if (at_start) TakeCurrentFont(word, options);
        previous_class = line_class;
        last = p;
        ++p;
    }
    SetCjkBit(word, start, last);
    int length = static_cast<int>(p - start);
    // The white space behind the word.
    while (p < end) {
        char16_t c = *p;
        if (!IsBreakingSpace(c, options) || IsSpaceInWord(c)) break;
        word.flags |= WordInfo::kSpaceFollows;
        if (c == kVerticalTab) {
            word.flags |= WordInfo::kForcedBreak;
            ++p;
            break;
        }
        if (pre_wrap) {
            if (c == kTabChar) {
                if (length == 0 && p == start) {
                    word.flags |= WordInfo::kTab;
                    ++p;
                }
                break;
            }
            if (c == kLineFeed || c == kCarriageReturn) {
                word.flags |= WordInfo::kForcedBreak;
                p = SkipLineBreak(p, end);
                break;
            }
            ++length;
        }
        ++p;
    }
    word.length = static_cast<std::uint16_t>(length);
    position = p;
}

}  // namespace

bool IsCjkCharacter(char16_t character) { return character >= 0x3040 && character <= 0xD7A3; }

int ScanNextWord(const char16_t*& position, const char16_t* end, WordInfo& word, const WordScanOptions& options) {
    if (!position || position >= end) return 0;
    word.length = 0;
    word.flags &= WordInfo::kFontMask;
    if (options.mode == kWhiteSpacePre)
        ScanPre(position, end, word, options);
    else
        ScanWrapping(position, end, word, options);
    return 1;
}

bool IsCollapsibleWhitespace(const char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c == kNoBreakSpace || c == kIdeographicSpace || !IsUniWhitespace(c)) return false;
    }
    return true;
}

}  // namespace velka
