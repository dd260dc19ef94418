#pragma once

#include <string_view>

#include <cstdint>

namespace host {

// System metrics of the device profile (the indexes the platform code asks).
inline constexpr int kMetricVerticalScrollWidth = 2;     // width of a vertical scroll bar
inline constexpr int kMetricHorizontalScrollHeight = 3;  // height of a horizontal scroll bar

// System colour indexes.
#define HOST_SYSTEM_COLORS(X)                \
    X(ScrollBar, 0, 0xC8C8C8)                \
    X(Background, 1, 0xFFFFFF)               \
    X(ActiveCaption, 2, 0x8C4A10)            \
    X(InactiveCaption, 3, 0xC0C0C0)          \
    X(Menu, 4, 0xFFFFFF)                     \
    X(Window, 5, 0xFFFFFF)                   \
    X(WindowFrame, 6, 0x000000)              \
    X(MenuText, 7, 0x000000)                 \
    X(WindowText, 8, 0x000000)               \
    X(CaptionText, 9, 0xFFFFFF)              \
    X(ActiveBorder, 10, 0xC0C0C0)            \
    X(InactiveBorder, 11, 0xC0C0C0)          \
    X(AppWorkspace, 12, 0x808080)            \
    X(Highlight, 13, 0x8C4A10)               \
    X(HighlightText, 14, 0xFFFFFF)           \
    X(ButtonFace, 15, 0xDEDEDE)              \
    X(ButtonShadow, 16, 0x808080)            \
    X(GrayText, 17, 0x808080)                \
    X(ButtonText, 18, 0x000000)              \
    X(InactiveCaptionText, 19, 0x000000)     \
    X(ButtonHighlight, 20, 0xFFFFFF)         \
    X(DarkShadow3d, 21, 0x404040)            \
    X(Light3d, 22, 0xE8E8E8)                 \
    X(InfoText, 23, 0x000000)                \
    X(InfoBackground, 24, 0xE1FFFF)

enum SystemColor : int {
#define HOST_SYSTEM_COLOR_ENUM(name, index, value) kColor##name = index,
    HOST_SYSTEM_COLORS(HOST_SYSTEM_COLOR_ENUM)
#undef HOST_SYSTEM_COLOR_ENUM
    kSystemColorCount
};

// The device's flag on system-colour indexes.
inline constexpr int kSystemColorFlag = 0x40000000;

// A metric of the current device profile; 0 for an index it does not know.
int GetSystemMetrics(int index);
// A system colour as red | green << 8 | blue << 16; the device flag on the
// index is accepted; 0 for an unknown index.
std::uint32_t GetSysColor(int index);
// Lets a test or a profile change a colour.
void SetSysColor(int index, std::uint32_t color);

// Physical memory in bytes, each at most 0xFFFFFFFF (a 32-bit device).
struct MemoryStatus {
    std::uint32_t total_physical;
    std::uint32_t available_physical;
};
MemoryStatus GlobalMemoryStatus();

// Minutes to add to local time to get UTC (positive west of UTC).
int GetTimeZoneBias();

// The device's 8-bit ("ANSI") code page: until one is set, the one the
// user's locale implies (LC_ALL, LC_CTYPE, then LANG). Setting 0 goes back
// to the locale's.
int GetAnsiCodePage();
void SetAnsiCodePage(int code_page);

// The code page a locale name ("ll_TT.codeset@modifier") implies: 65001
// (UTF-8) when it names the UTF-8 code set, else the code page the
// system of its language uses (932 Japanese, 936 and 950 Chinese, 949
// Korean, 874 Thai, 1250 to 1258 for the European, Middle Eastern and
// Vietnamese scripts); 1252 for the others, and for "C", "POSIX" and no
// locale at all.
int CodePageOfLocale(std::string_view locale);

}  // namespace host
