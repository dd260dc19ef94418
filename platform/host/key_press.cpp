#include "platform/host/key_press.h"

#include <strings.h>

#include <sstream>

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
    {"COMMA", kVkOemComma}, {"SEMICOLON", kVkOemSemicolon}, {"PLUS", kVkAdd},
};

unsigned KeyOfName(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<unsigned>(c);
        return 0;
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        const std::string digits = name.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            const int number = std::stoi(digits);
            if (number >= 1 && number <= 12) return kVkF1 + static_cast<unsigned>(number - 1);
        }
    }
    for (const KeyNameRow& row : kKeyNames)
        if (strcasecmp(row.name, name.c_str()) == 0) return row.key;
    return 0;
}

}  // namespace

bool ParseKeyPress(const std::string& text, KeyPress& out) {
    std::istringstream words(text);
    std::string word;
    KeyPress press;
    while (words >> word) {
        // A key ends the press; nothing may follow it.
        if (press.virtual_key) return false;
        if (strcasecmp(word.c_str(), "Shift") == 0) {
            press.shift = true;
        } else if (strcasecmp(word.c_str(), "Ctrl") == 0) {
            press.control = true;
        } else if (strcasecmp(word.c_str(), "Alt") == 0) {
            press.alt = true;
        } else {
            press.virtual_key = KeyOfName(word);
            if (!press.virtual_key) return false;
        }
    }
    if (!press.virtual_key) return false;
    out = press;
    return true;
}

}  // namespace host
