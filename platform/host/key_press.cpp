#include "platform/host/key_press.h"

#include <strings.h>

#include <string>

#include "platform/host/keyboard.h"
#include "platform/host/virtual_keys.h"

namespace host {

namespace {

struct KeyNameRow {
    const char* name;
    unsigned key;
};

// The key names of the key setup files that a keyboard has.
constexpr KeyNameRow kKeyNames[] = {
    {"UP", kVkUp},         {"DOWN", kVkDown},         {"LEFT", kVkLeft},     {"RIGHT", kVkRight},
    {"HOME", kVkHome},     {"END", kVkEnd},           {"PAGEUP", kVkPrior},  {"PAGEDOWN", kVkNext},
    {"ESC", kVkEscape},    {"TAB", kVkTab},           {"SPACE", kVkSpace},   {"ENTER", kVkReturn},
    {"BACKSPACE", kVkBack}, {"INS", kVkInsert},       {"DEL", kVkDelete},    {"CONTEXTMENU", kVkApps},
};

struct CharacterNameRow {
    const char* name;
    char16_t character;
};

// The names the key setup files give characters their syntax cannot hold.
constexpr CharacterNameRow kCharacterNames[] = {{"PLUS", u'+'}, {"COMMA", u','}, {"SEMICOLON", u';'}};

// The key that types the character on this keyboard, with Shift when the
// character is a key's shifted one: the key setup files name a character,
// not a key, so "+" is Shift with "=".
bool TypeCharacter(char16_t character, KeyPress& press) {
    bool shift = false;
    if (!KeyForCharacter(character, press.virtual_key, shift)) return false;
    press.shift = press.shift || shift;
    return true;
}

// Sets the press's key (and Shift for a shifted character) from a key
// name: false when there is no such key.
bool KeyOfName(const std::string& name, KeyPress& press) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') {
            press.virtual_key = static_cast<unsigned>(c - 'a' + 'A');
            return true;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            press.virtual_key = static_cast<unsigned>(c);
            return true;
        }
        return TypeCharacter(static_cast<char16_t>(static_cast<unsigned char>(c)), press);
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        const std::string digits = name.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            const int number = std::stoi(digits);
            if (number >= 1 && number <= 12) {
                press.virtual_key = kVkF1 + static_cast<unsigned>(number - 1);
                return true;
            }
        }
    }
    for (const KeyNameRow& row : kKeyNames) {
        if (strcasecmp(row.name, name.c_str()) != 0) continue;
        press.virtual_key = row.key;
        return true;
    }
    for (const CharacterNameRow& row : kCharacterNames)
        if (strcasecmp(row.name, name.c_str()) == 0) return TypeCharacter(row.character, press);
    return false;
}

}  // namespace

bool ParseKeyPress(const std::string& text, KeyPress& out) {
    KeyPress press;
    // Words are split at white space by hand: a string stream would bring the
    // whole stream and locale machinery into the launcher for this one loop.
    size_t end = 0;
    while (true) {
        const size_t start = text.find_first_not_of(" \t\n\v\f\r", end);
        if (start == std::string::npos) break;
        end = text.find_first_of(" \t\n\v\f\r", start);
        const std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A key ends the press; nothing may follow it.
        if (press.virtual_key) return false;
        if (strcasecmp(word.c_str(), "Shift") == 0) {
            press.shift = true;
        } else if (strcasecmp(word.c_str(), "Ctrl") == 0) {
            press.control = true;
        } else if (strcasecmp(word.c_str(), "Alt") == 0) {
            press.alt = true;
        } else {
            if (!KeyOfName(word, press)) return false;
        }
    }
    if (!press.virtual_key) return false;
    out = press;
    return true;
}

}  // namespace host
