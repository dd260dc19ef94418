#pragma once

#include <cstdint>

namespace velka {

// Internal key codes of the input router and the key setup file. Any key
// outside 0xE001 to 0xE227 is its character.
inline constexpr unsigned kKeyF1 = 0xE001;
inline constexpr unsigned kKeyHome = 0xE00D;
inline constexpr unsigned kKeyEnd = 0xE00E;
inline constexpr unsigned kKeyPageUp = 0xE00F;
inline constexpr unsigned kKeyPageDown = 0xE010;
inline constexpr unsigned kKeyUp = 0xE011;
inline constexpr unsigned kKeyDown = 0xE012;
inline constexpr unsigned kKeyLeft = 0xE013;
inline constexpr unsigned kKeyRight = 0xE014;
inline constexpr unsigned kKeyEscape = 0xE015;
inline constexpr unsigned kKeyBackspace = 0xE01C;
inline constexpr unsigned kKeyTab = 0xE01D;
inline constexpr unsigned kKeySpace = 0xE01E;
inline constexpr unsigned kKeyEnter = 0xE01F;
inline constexpr unsigned kKeyAlt = 0xE020;
inline constexpr unsigned kKeyShift = 0xE021;
inline constexpr unsigned kKeyCtrl = 0xE022;
inline constexpr unsigned kKeyContextMenu = 0xE023;
inline constexpr unsigned kKeyButton1 = 0xE024;
inline constexpr unsigned kKeyButton9 = 0xE02C;
inline constexpr unsigned kFirstInternalKey = 0xE001;
inline constexpr unsigned kLastInternalKey = 0xE227;

inline bool IsInternalKey(unsigned key) {
    return key >= kFirstInternalKey && key <= kLastInternalKey;
}

// The hardware buttons of the device.
inline bool IsHardwareButton(unsigned key) {
    return key >= kKeyButton1 && key <= kKeyButton9;
}

// A character key folded to one case; internal keys stay as they are. The
// key setup file and the input router fold alike, so that a binding of "X"
// matches the key whatever case arrives.
unsigned FoldKey(unsigned key);

// One key with its modifiers (kStrokeCtrl, kStrokeShift, kStrokeAlt,
// kStrokeMeta).
struct KeyStroke {
    std::uint16_t key = 0;
    std::uint8_t modifiers = 0;

    bool operator==(const KeyStroke& other) const = default;
};

// The code of a key name of the key setup file ("F5", "PAGEUP", "COMMA"),
// compared without regard to case; 0 for a text that is no key name.
unsigned KeyCodeByName(const char16_t* name, int length);

}  // namespace velka
