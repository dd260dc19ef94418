/*
 * Parses the key side of a setup line into strokes. ParseKeyText settles the platform qualifier,
 * then cuts the text at commas and gives each part to ReadStroke, which takes the modifiers first
 * and then the key.
 */
#include "platform/input/key_text.h"

#include "core/text/ascii.h"
#include "platform/input/user_action.h"

namespace velka {

namespace {

struct ModifierWord {
    const char* word;
    std::uint8_t bit;
};

constexpr ModifierWord kModifierWords[] = {
    {"ctrl", kStrokeCtrl}, {"alt", kStrokeAlt}, {"shift", kStrokeShift}, {"meta", kStrokeMeta}};

// Whether the text from p on begins with the word, ASCII case ignored.
bool StartsWithWord(const char16_t* p, const char16_t* end, const char* word) {
    return StartsWithIgnoringAsciiCase(std::u16string_view(p, static_cast<std::size_t>(end - p)), word);
}

// One stroke from [p, end).
KeyStroke ReadStroke(const char16_t* p, const char16_t* end) {
    KeyStroke stroke;
    // "Ctrl+Shift+F5" goes round three times: two rounds each take a word and set its bit, and the
    // third finds no word and leaves "F5" as the name. Words match as prefixes, so no key name may
    // begin with one of them.
    for (;;) {
        while (p != end && (IsSpaceOrTab(*p) || *p == u'+')) ++p;
        bool found = false;
        for (const ModifierWord& modifier : kModifierWords) {
            if (StartsWithWord(p, end, modifier.word)) {
                stroke.modifiers |= modifier.bit;
                for (const char* w = modifier.word; *w; ++w) ++p;
                found = true;
                break;
            }
        }
        if (!found) break;
    }
    const char16_t* name_end = p;
    while (name_end != end && !IsSpaceOrTab(*name_end)) ++name_end;
    // Modifiers alone leave the key 0, which makes the caller drop the stroke.
    if (name_end == p) return stroke;
    unsigned code = KeyCodeByName(p, static_cast<int>(name_end - p));
    stroke.key = static_cast<std::uint16_t>(code ? code : FoldKey(*p));
    return stroke;
}

}  // namespace

KeyTextUse ParseKeyText(const char16_t* text, std::vector<KeyStroke>& strokes) {
    strokes.clear();
    if (!text) return KeyTextUse::kHere;
    // "Platform WinCE, Ctrl+X" leaves " Ctrl+X" to be read. Without a comma nothing is left, and
    // the result is kHere with no strokes.
    if (ContainsIgnoringAsciiCase(text, "platform")) {
        if (!ContainsIgnoringAsciiCase(text, "wince")) return KeyTextUse::kOtherPlatform;
        while (*text && *text != u',') ++text;
        if (*text) ++text;
    }
    while (*text && static_cast<int>(strokes.size()) < kMaxStrokes) {
        const char16_t* end = text;
        while (*end && *end != u',') ++end;
        KeyStroke stroke = ReadStroke(text, end);
        if (stroke.key != 0) strokes.push_back(stroke);
        text = *end ? end + 1 : end;
    }
    return KeyTextUse::kHere;
}

}  // namespace velka
