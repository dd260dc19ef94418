#pragma once

#include <cstdint>
#include <string>

namespace velka {

// The system's default language: its name (at most 64 characters) and its
// 16-bit language id (0x0409 English (United States), 0x0407 German
// (Germany), ...).
struct SystemLanguage {
    std::u16string name;
    std::uint16_t id;
};

// The language of the host's locale settings (LC_ALL, LC_MESSAGES, LANG in
// that order, "ll_CC" form); English (United States) for one this table
// does not know.
SystemLanguage GetSystemDefaultLanguage();

}  // namespace velka
