/*
 * Answers queries about scroll bar sizes, system colours, memory, time zone and code page from the
 * device profile, built-in tables and the operating system. Colours and the code page are
 * process-wide atomics, so threads may read and set them without a lock; the other answers are
 * worked out afresh on each call. The code page is found lazily: a read that finds 0 parses the
 * user's locale name and stores the result.
 */
#include "platform/host/system_metrics.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/host/window_system.h"

namespace host {

namespace {

// Each list entry expands to its value alone, so its position decides which colour it is. The list
// must therefore run in index order from 0 without gaps; the enum's count, one past the last
// index, sizes the array.
std::atomic<std::uint32_t> GlobalColors[kSystemColorCount] = {
#define HOST_SYSTEM_COLOR_VALUE(name, index, value) value,
    HOST_SYSTEM_COLORS(HOST_SYSTEM_COLOR_VALUE)
#undef HOST_SYSTEM_COLOR_VALUE
};

// Windows-1252, the code page of the western device images.
constexpr int kWesternCodePage = 1252;
constexpr int kUtf8CodePage = 65001;
// 0 until it is set or taken from the locale.
std::atomic<int> GlobalAnsiCodePage{0};

struct LanguageCodePage {
    std::string_view language;
    int code_page;
};

// The code page of the system of each language whose script is not the
// western one.
constexpr LanguageCodePage kLanguageCodePages[] = {
    {"ja", 932},  {"zh", 936},  {"ko", 949},  {"th", 874},  {"vi", 1258}, {"cs", 1250}, {"pl", 1250},
    {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"sq", 1250}, {"bs", 1250},
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251}, {"kk", 1251},
    {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255},
    {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lt", 1257}, {"lv", 1257},
};

// Folds only A to Z, so the result does not depend on the C library's current locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The locale of the user's character handling, empty when none is named.
std::string_view UserLocale() {
    // A variable set to an empty string counts as unset and the next one is tried. The view
    // returned points into the environment, so it must be used before that changes.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// The scale of the profile against the 96 dots per inch of a QVGA screen.
int ProfileScale() {
    WindowSystem* system = WindowSystem::Current();
    // A width of 480 gives 2 and one of 240 gives 1; without a window system the scale is 1.
    return system && system->Config().screen_width >= 480 ? 2 : 1;
}

// Saturates where a plain cast would wrap: 4 GiB would otherwise come out as 0.
std::uint32_t Clamp32(unsigned long long bytes) {
    constexpr unsigned long long kMost = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(bytes > kMost ? kMost : bytes);
}

}  // namespace

int GetSystemMetrics(int index) {
    switch (index) {
        case kMetricVerticalScrollWidth:
        case kMetricHorizontalScrollHeight:
            return 13 * ProfileScale();
    }
    return 0;
}

std::uint32_t GetSysColor(int index) {
    // With the flag cleared, 0x4000000F and 15 name the same colour.
    index &= ~kSystemColorFlag;
    return index >= 0 && index < kSystemColorCount ? GlobalColors[index].load() : 0;
}

void SetSysColor(int index, std::uint32_t color) {
    index &= ~kSystemColorFlag;
    if (index >= 0 && index < kSystemColorCount) GlobalColors[index] = color & 0xFFFFFF;
}

MemoryStatus GlobalMemoryStatus() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return {0, 0};
    // The kernel counts memory in units of this many bytes. Multiplying in 64 bits before the
    // clamp keeps large totals from overflowing.
    unsigned long long unit = info.mem_unit;
    return {Clamp32(info.totalram * unit), Clamp32((info.freeram + info.bufferram) * unit)};
}

int GetTimeZoneBias() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC, hence the sign change: 3600 gives -60 and -18000 gives
    // 300. It is taken for the present moment, so daylight saving is included.
    return static_cast<int>(-local.tm_gmtoff / 60);
}

int GetAnsiCodePage() {
    if (int code_page = GlobalAnsiCodePage; code_page) return code_page;
    // Storing the result means a later change of the environment goes unnoticed until the code
    // page is set to 0 again.
    GlobalAnsiCodePage = CodePageOfLocale(UserLocale());
    return GlobalAnsiCodePage;
}

void SetAnsiCodePage(int code_page) {
    GlobalAnsiCodePage = code_page;
}

int CodePageOfLocale(std::string_view locale) {
    // Peels the name from the right: "ja_JP.eucJP@x" loses its modifier, then its code set, then
    // its territory, which leaves "ja" and so 932. A missing separator makes substr keep the whole
    // text.
    const std::string_view name = locale.substr(0, locale.find('@'));
    const std::size_t dot = name.find('.');
    const std::string_view language_territory = name.substr(0, dot);
    const std::string_view language = language_territory.substr(0, language_territory.find('_'));
    if (language.empty() || language == "C" || language == "POSIX") return kWesternCodePage;
    if (dot != std::string_view::npos) {
        const std::string_view code_set = name.substr(dot + 1);
        if (EqualsIgnoringAsciiCase(code_set, "UTF-8") || EqualsIgnoringAsciiCase(code_set, "utf8")) return kUtf8CodePage;
    }
    if (language == "zh") {
        // Skips "zh_"; the min keeps a bare "zh" from starting past its end, where substr throws.
        // "zh_TW" gives 950, while "zh_CN" and "zh" go on to the table and get 936.
        const std::string_view territory = language_territory.substr(std::min(language_territory.size(), std::size_t{3}));
        if (territory == "TW" || territory == "HK" || territory == "MO") return 950;
    }
    for (const LanguageCodePage& entry : kLanguageCodePages)
        if (entry.language == language) return entry.code_page;
    return kWesternCodePage;
}

}  // namespace host
