#pragma once

namespace velka {

// Modifier bits of SystemInfo::GetModifierKeys.
inline constexpr int kModifierControl = 1;
inline constexpr int kModifierShift = 2;
inline constexpr int kModifierAlt = 4;

// System information: metrics, colours, fonts, time, proxy settings.
//
// Partly built: the modifier keys; the other queries arrive with the system
// information's own work.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Bit 0 Control, bit 1 Shift, bit 2 Alt, each set while the key is down.
    virtual int GetModifierKeys();
};

// Made by the settings stage, deleted by core shut-down.
inline SystemInfo* GlobalSystemInfo = nullptr;

}  // namespace velka
