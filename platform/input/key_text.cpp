#include "platform/input/key_text.h"

#include "platform/input/user_action.h"

namespace velka {

namespace {

struct ModifierWord {
    const char* word;
    std::uint8_t bit;
};

constexpr ModifierWord kModifierWords[] = {
    {"ctrl", kStrokeCtrl}, {"alt", kStrokeAlt}, {"shift", kStrokeShift}, {"meta", kStrokeMeta}};

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Whether the text from p on begins with the lower-case word.
bool StartsWithWord(const char16_t* p, const char16_t* end, const char* word) {
    for (; *word; ++p, ++word)
        if (p == end || LowerAscii(*p) != static_cast<char16_t>(*word)) return false;
    return true;
}

bool ContainsNoCase(const char16_t* text, const char* word) {
    const char16_t* end = text;
    while (*end) ++end;
    for (const char16_t* p = text; p != end; ++p)
        if (StartsWithWord(p, end, word)) return true;
    return false;
}

// One stroke from [p, end).
KeyStroke ReadStroke(const char16_t* p, const char16_t* end) {
    KeyStroke stroke;
    for (;;) {
        while (p != end && (IsBlank(*p) || *p == u'+')) ++p;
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
    while (name_end != end && !IsBlank(*name_end)) ++name_end;
    if (name_end == p) return stroke;
    unsigned code = KeyCodeByName(p, static_cast<int>(name_end - p));
    stroke.key = static_cast<std::uint16_t>(code ? code : FoldKey(*p));
    return stroke;
}

}  // namespace

KeyTextUse ParseKeyText(const char16_t* text, std::vector<KeyStroke>& strokes) {
    strokes.clear();
    if (!text) return KeyTextUse::kHere;
    if (ContainsNoCase(text, "platform")) {
        if (!ContainsNoCase(text, "wince")) return KeyTextUse::kOtherPlatform;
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
