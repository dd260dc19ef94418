#pragma once

#include <cstdint>

#include "core/text/uni_string.h"

namespace velka {

class DiskFile;

// Modifier bits of SystemInfo::GetModifierKeys.
inline constexpr int kModifierControl = 1;
inline constexpr int kModifierShift = 2;
inline constexpr int kModifierAlt = 4;

// The style subsystem's system-colour codes answered by GetUIColor.
inline constexpr int kFirstUIColorCode = 4112;
inline constexpr int kLastUIColorCode = 4151;

// What the core asks about the device apart from the screen: scroll-bar
// sizes, time, memory, system colours, the registry's proxy server, the
// system charset, where "chartables.bin" lies, the modifier keys and clean
// file names. One instance for the whole run.
class SystemInfo {
public:
    virtual ~SystemInfo();
    virtual int GetVerticalScrollbarWidth();
    virtual int GetHorizontalScrollbarHeight();
    // Seconds.
    virtual double GetTimeResolution();
    // The millisecond tick counter split into seconds and milliseconds.
    virtual void GetTime(std::uint32_t& seconds, std::uint32_t& milliseconds);
    virtual double GetTimerResolution();
    // Seconds to add to local time for UTC (positive west of UTC).
    virtual int GetTimezoneOffset();
    virtual int GetPhysicalMemoryMB();
    // A widget colour kind as red | green << 8 | blue << 16.
    virtual std::uint32_t GetSystemColor(int kind);
    // A system-colour code of the style subsystem (4112 to 4151).
    virtual std::uint32_t GetUIColor(int code);
    // The proxy server of a scheme from the registry value "ProxyServer" of
    // the Internet settings, else from the scheme's proxy environment
    // variable. The caller presets `available` to 1; it becomes 0 when there
    // is no proxy. Throws -2 when out of memory.
    virtual void GetProxySettings(const char16_t* scheme, int& available, UniString& server);
    // The charset of the system code page (cached); throws -2.
    virtual const char* GetSystemCharset();
    // A closed file object naming "chartables.bin", owned by the caller.
    virtual DiskFile* OpenCharTableFile();
    virtual void GetNewline(UniString& out);
    // Bit 0 Control, bit 1 Shift, bit 2 Alt, each set while the key is down.
    virtual int GetModifierKeys();
    // White space stripped at both ends, characters a file name cannot hold
    // replaced by "_" (a drive letter's colon kept): 1 when not empty.
    virtual int CleanFileName(const char16_t* text, UniString& out);

private:
    char* charset_name_ = nullptr;
};

// Made by the settings stage, deleted by core shut-down.
inline SystemInfo* GlobalSystemInfo = nullptr;

}  // namespace velka
