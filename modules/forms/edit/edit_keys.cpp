/*
 * Turns key presses into text and searches the text of the edit fields. Digits typed with Alt held
 * gather in an accumulator that the caller owns; a later character press that passes the filters
 * takes the number as its character and sets it back to 0. The other functions keep no state: they
 * read the clipboard, convert between hexadecimal digits, code points and UTF-16 units, and
 * compare a pattern at one index or along the text.
 */
#include "forms/edit/edit_keys.h"

#include <algorithm>
#include <memory>

#include "core/text/ascii.h"
#include "core/status.h"
#include "core/text/uni_case.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/platform_factory.h"
#include "platform/system/clipboard.h"
#include "render/widgets/widget_listener.h"

namespace velka {

namespace {

constexpr unsigned kFirstText = 0x20;
constexpr unsigned kDelete = 0x7F;
constexpr unsigned kLastCharacterBelowKeys = 0xE000;
constexpr unsigned kFirstCharacterAboveKeys = 0xE228;
constexpr int kBlockingModifiers = kStrokeCtrl | kStrokeAlt | kStrokeMeta;
constexpr unsigned kLowestAltCharacter = 255;
constexpr unsigned kLastCodePoint = 0x10FFFF;

bool EndsWholeWord(char16_t c) {
    return c == u' ' || c == u'!' || c == u',' || c == u'.' || c == u':' || c == u'?';
}

}  // namespace

std::u16string TypedText(const UserAction& action, WidgetListener* listener, unsigned& digit_accumulator) {
    // The cast turns a negative key code into a huge number, which the test against 0xFFFF
    // refuses.
    auto key = static_cast<unsigned>(action.data());
    if (action.Modifiers() & kBlockingModifiers) return {};
    bool text = key <= kLastCharacterBelowKeys || key >= kFirstCharacterAboveKeys || key == kKeySpace;
    // Control characters are keys (TAB, Enter, Backspace and Escape send
    // them beside their own key codes), never text.
    if (!text || key > 0xFFFF || key < kFirstText || key == kDelete) return {};
    auto typed = static_cast<char16_t>(key == kKeySpace ? u' ' : key);
    if (listener) listener->FilterKey(typed);
    // A listener refuses the character by setting it to 0.
    if (typed == 0) return {};
    std::u16string units(1, typed);
    // A number beyond U+10FFFF yields no units, so the press then types nothing.
    if (digit_accumulator > kLowestAltCharacter) units = CodePointUnits(digit_accumulator);
    digit_accumulator = 0;
    return units;
}

int ReadClipboardText(UniString& out) {
    Clipboard* clipboard = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateClipboard(clipboard) < 0 || !clipboard)
        return kStatusFailed;
    // Takes ownership, so the clipboard object is deleted on both ways out.
    std::unique_ptr<Clipboard> owned(clipboard);
    return owned->HasText() ? owned->GetText(out) : kStatusFailed;
}

void AccumulateAltDigit(const UserAction& action, unsigned& digit_accumulator) {
    int key = action.data();
    if (static_cast<unsigned>(key) == kKeyAlt) {
        digit_accumulator = 0;
    } else if ((action.Modifiers() & kStrokeAlt) && key >= u'0' && key <= u'9') {
        // Beyond any character the number stops growing.
        if (digit_accumulator <= kLastCodePoint) digit_accumulator = digit_accumulator * 10 + (key - u'0');
    }
}

// Reads from the right, each digit four bits higher than the last. For "U20AC" it adds C, A0, 0
// and 2000 to 0x20AC, stops at the U and answers 1. Without digits it answers end and the value 0.
int FindHexDigits(const char16_t* text, int start, int end, unsigned& code_point) {
    code_point = 0;
    int digits = 0;
    int first = end;
    while (first > start && AsciiHexValue(text[first - 1]) >= 0) {
        --first;
        // Further digits are still passed over, but shifting them would leave the 32 bits of the
        // value.
        if (digits < 8) code_point |= static_cast<unsigned>(AsciiHexValue(text[first])) << (4 * digits);
        ++digits;
    }
    return first;
}

std::u16string CodePointUnits(unsigned code_point) {
    if (code_point == 0 || code_point > kLastCodePoint) return {};
    if (code_point <= 0xFFFF) return std::u16string(1, static_cast<char16_t>(code_point));
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
    // 0xDE00.
    unsigned offset = code_point - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

// The caller ensures that index + count does not exceed length; the loop does not check it.
bool MatchesAt(const char16_t* text, int length, int index, const char16_t* pattern, int count, bool match_case,
               bool whole_word) {
    for (int i = 0; i < count; ++i) {
        char16_t a = text[index + i];
        char16_t b = pattern[i];
        if (a != b && (match_case || UniCharToLower(a) != UniCharToLower(b))) return false;
    }
    if (!whole_word) return true;
    bool starts = index == 0 || text[index - 1] == u' ';
    bool ends = index + count == length || EndsWholeWord(text[index + count]);
    return starts && ends;
}

int SearchText(const char16_t* text, int length, int start, const char16_t* pattern, int count, bool forward,
               bool match_case, bool whole_word, bool has_selection) {
    if (!pattern || count <= 0 || count > length) return -1;
    if (forward) {
        for (int i = std::max(start, 0); i <= length - count; ++i)
            if (MatchesAt(text, length, i, pattern, count, match_case, whole_word)) return i;
        return -1;
    }
    for (int i = std::min(start, length - count); i >= 0; --i) {
        if (!MatchesAt(text, length, i, pattern, count, match_case, whole_word)) continue;
        // Repeated searches step from match to match: the one that ends at
        // the caret was found last time.
        if (i + count == start && has_selection) {
            // With the loop's own decrement this moves back by count, past any overlapping match.
            // For "ab" in "abab" from 4, the match at 2 is skipped and the next index tried is 0.
            i -= count - 1;
            continue;
        }
        return i;
    }
    return -1;
}

}  // namespace velka
