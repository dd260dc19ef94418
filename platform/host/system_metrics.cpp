#include "platform/host/system_metrics.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <ctime>
#include <limits>

#include "platform/host/window_system.h"

namespace host {

namespace {

std::atomic<std::uint32_t> colors[kSystemColorCount] = {
#define HOST_SYSTEM_COLOR_VALUE(name, index, value) value,
    HOST_SYSTEM_COLORS(HOST_SYSTEM_COLOR_VALUE)
#undef HOST_SYSTEM_COLOR_VALUE
};

// Windows-1252, the code page of the western device images.
std::atomic<int> ansi_code_page{1252};

// The scale of the profile against the 96 dots per inch of a QVGA screen.
int ProfileScale() {
    WindowSystem* system = WindowSystem::Current();
    return system && system->Config().screen_width >= 480 ? 2 : 1;
}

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
    index &= ~kSystemColorFlag;
    return index >= 0 && index < kSystemColorCount ? colors[index].load() : 0;
}

void SetSysColor(int index, std::uint32_t color) {
    index &= ~kSystemColorFlag;
    if (index >= 0 && index < kSystemColorCount) colors[index] = color & 0xFFFFFF;
}

MemoryStatus GlobalMemoryStatus() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return {0, 0};
    unsigned long long unit = info.mem_unit;
    return {Clamp32(info.totalram * unit), Clamp32((info.freeram + info.bufferram) * unit)};
}

int GetTimeZoneBias() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return static_cast<int>(-local.tm_gmtoff / 60);
}

int GetAnsiCodePage() {
    return ansi_code_page;
}

void SetAnsiCodePage(int code_page) {
    ansi_code_page = code_page;
}

}  // namespace host
