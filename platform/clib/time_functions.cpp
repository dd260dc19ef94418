/*
 * Converts between 32-bit seconds and broken-down times by way of file times and calendar records,
 * and reads the system clocks. localtime and gmtime share one conversion and differ in the offset
 * and the static record they fill; mktime runs the chain backwards without an offset.
 */
#include "platform/clib/time_functions.h"

#include <limits>

#include "platform/clib/debug_output.h"

namespace velka::clib {

namespace {

std::tm local_result;
std::tm utc_result;

// seconds -> file time -> system time -> broken-down time, with the zone
// offset (in seconds) added on the file-time step.
std::tm* ConvertSeconds(TimeSeconds seconds, long offset, std::tm* result) {
    FileTime file_time;
    SecondsToFileTime(seconds, &file_time);
    // The sum is signed because offsets west of Greenwich are negative; an offset of 3600 adds
    // 36000000000 units.
    file_time = static_cast<FileTime>(static_cast<std::int64_t>(file_time) +
                                      offset * static_cast<std::int64_t>(kFileTimeUnitsPerSecond));
    SystemTime system_time;
    if (!FileTimeToSystemTime(file_time, &system_time)) return nullptr;
    SystemTimeToTm(system_time, result);
    return result;
}

}  // namespace

std::tm* localtime(const TimeSeconds* seconds) {
    if (!seconds) return nullptr;
    std::time_t host_seconds = *seconds;
    std::tm zone{};
    if (!::localtime_r(&host_seconds, &zone)) return nullptr;
    // The host's broken-down result serves only for its offset, which is the one in force at that
    // moment, daylight saving included.
    return ConvertSeconds(*seconds, zone.tm_gmtoff, &local_result);
}

std::tm* gmtime(const TimeSeconds* seconds) {
    WriteDebugText("gmtime() not properly implemented.\n");
    if (!seconds) return nullptr;
    return ConvertSeconds(*seconds, 0, &utc_result);
}

// The caller's record is only read, not normalized as the standard function would do.
TimeSeconds mktime(std::tm* time) {
    if (!time) return -1;
    SystemTime system_time;
    TmToSystemTime(*time, &system_time);
    FileTime file_time;
    if (!SystemTimeToFileTime(system_time, &file_time)) return -1;
    std::int64_t seconds = (static_cast<std::int64_t>(file_time) - static_cast<std::int64_t>(kFileTimeOf1970)) /
                           static_cast<std::int64_t>(kFileTimeUnitsPerSecond);
    if (seconds < std::numeric_limits<TimeSeconds>::min() || seconds > std::numeric_limits<TimeSeconds>::max())
        return -1;
    return static_cast<TimeSeconds>(seconds);
}

TimeSeconds time(TimeSeconds* out) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto seconds = static_cast<TimeSeconds>(now.tv_sec);
    if (out) *out = seconds;
    return seconds;
}

std::uint32_t GetTickMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Multiplied in 64 bits and then cut to 32: 5000000 seconds give 5000000000 ms, stored as
    // 705032704.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

}  // namespace velka::clib
