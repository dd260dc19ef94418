/*
 * Turns key names into key codes and folds character keys to lower case. The key text reader in
 * key_text.cpp asks for a name first and, when it gets 0, falls back to the first character passed
 * through FoldKey. Neither function keeps any state.
 */
#include "platform/input/key_codes.h"

#include "core/text/ascii.h"
#include "core/text/system_casing.h"

namespace velka {

namespace {

struct KeyName {
    const char* name;
    unsigned code;
};

// PLUS and COMMA need names because the key text reader skips a leading "+" and splits at commas.
// The literal codes must agree with key_codes.h, where BUTTON9, for example, is kKeyButton9
// (0xE02C).
constexpr KeyName kKeyNames[] = {
    {"F1", 0xE001},          {"F2", 0xE002},          {"F3", 0xE003},         {"F4", 0xE004},
    {"F5", 0xE005},          {"F6", 0xE006},          {"F7", 0xE007},         {"F8", 0xE008},
    {"F9", 0xE009},          {"F10", 0xE00A},         {"F11", 0xE00B},        {"F12", 0xE00C},
    {"HOME", kKeyHome},      {"END", kKeyEnd},        {"PAGEUP", kKeyPageUp}, {"PAGEDOWN", kKeyPageDown},
    {"UP", kKeyUp},          {"DOWN", kKeyDown},      {"LEFT", kKeyLeft},     {"RIGHT", kKeyRight},
    {"ESC", kKeyEscape},     {"DIV", 0xE016},         {"MUL", 0xE017},        {"ADD", 0xE018},
    {"DEC", 0xE019},         {"INS", 0xE01A},         {"DEL", 0xE01B},        {"BACKSPACE", kKeyBackspace},
    {"TAB", kKeyTab},        {"SPACE", kKeySpace},    {"ENTER", kKeyEnter},   {"PLUS", u'+'},
    {"CONTEXTMENU", kKeyContextMenu},                 {"COMMA", u','},        {"SEMICOLON", u';'},
    {"BUTTON1", 0xE024},     {"BUTTON2", 0xE025},     {"BUTTON3", 0xE026},    {"BUTTON4", 0xE027},
    {"BUTTON5", 0xE028},     {"BUTTON6", 0xE029},     {"BUTTON7", 0xE02A},    {"BUTTON8", 0xE02B},
    {"BUTTON9", 0xE02C},     {"GESTUREUP", 0xE02D},   {"GESTURERIGHT", 0xE02E},
    {"GESTUREDOWN", 0xE02F}, {"GESTURELEFT", 0xE030}, {"FLIPBACK", 0xE031},   {"FLIPFORWARD", 0xE032},
};

}  // namespace

unsigned FoldKey(unsigned key) {
    // A value above 0xFFFF would lose its high bits in the cast below.
    if (IsInternalKey(key) || key > 0xFFFF) return key;
    return SystemToLower(static_cast<char16_t>(key));
}

unsigned KeyCodeByName(const char16_t* name, int length) {
    // The whole length must match, so "F1" never finds the row of F12.
    for (const KeyName& row : kKeyNames)
        if (EqualIgnoringAsciiCase(std::u16string_view(name, static_cast<std::size_t>(length)), row.name))
            return row.code;
    return 0;
}

}  // namespace velka
