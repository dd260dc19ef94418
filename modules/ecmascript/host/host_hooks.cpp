#include "ecmascript/host/host_hooks.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/text/ascii.h"

namespace velka {

namespace {

// 100-nanosecond units between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeOf1970 = 116444736000000000;

int64_t SystemTimeAsFileTime() {
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100 + kFileTimeOf1970;
}

// Offset of local time from UTC in seconds at the given time.
long OffsetAt(std::time_t at) {
    std::tm local{};
    return localtime_r(&at, &local) ? local.tm_gmtoff : 0;
}

// Offset of local time from UTC in seconds in the middle of the given month
// of the current year. Reads the zone with localtime_r only: mktime would
// look at the zone file again on every call.
long OffsetInMonth(int month) {
    std::time_t now = std::time(nullptr);
    std::tm probe{};
    gmtime_r(&now, &probe);
    probe.tm_mon = month;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    probe.tm_min = 0;
    probe.tm_sec = 0;
    return OffsetAt(timegm(&probe));
}

// Every field a script reads from a date asks for the zone's offsets again,
// mostly for the same time: the last answers are kept while the TZ setting
// stays the same (and the standard offset for the current hour only, as it
// is the one of the current year).
struct ZoneAnswers {
    bool zone_known = false;
    bool zone_set = false;
    std::string zone;
    bool offset_known = false;
    std::time_t offset_at = 0;
    long offset = 0;
    bool bias_known = false;
    std::time_t bias_hour = 0;
    double bias = 0;
};

thread_local ZoneAnswers GlobalZoneAnswers;

// The kept answers, forgotten when TZ changed since they were found.
ZoneAnswers& CurrentZoneAnswers() {
    ZoneAnswers& answers = GlobalZoneAnswers;
    const char* zone = std::getenv("TZ");
    if (!answers.zone_known || answers.zone_set != (zone != nullptr) || (zone && answers.zone != zone)) {
        answers = ZoneAnswers{};
        answers.zone_known = true;
        answers.zone_set = zone != nullptr;
        if (zone) answers.zone = zone;
    }
    return answers;
}

long CachedOffsetAt(std::time_t at) {
    ZoneAnswers& answers = CurrentZoneAnswers();
    if (!answers.offset_known || answers.offset_at != at) {
        answers.offset = OffsetAt(at);
        answers.offset_at = at;
        answers.offset_known = true;
    }
    return answers.offset;
}

// Position of the first case-blind occurrence of word in text from start, or -1.
long FindFolded(const char* text, const char* word, size_t start) {
    size_t length = std::strlen(text);
    size_t word_length = std::strlen(word);
    for (size_t at = start; at + word_length <= length; ++at) {
        size_t i = 0;
        while (i < word_length && LowerAscii(text[at + i]) == word[i]) ++i;
        if (i == word_length) return static_cast<long>(at);
    }
    return -1;
}

bool FirstOccurrenceIsWord(const char* text, const char* word) {
    long at = FindFolded(text, word, 0);
    if (at < 0) return false;
    size_t end = static_cast<size_t>(at) + std::strlen(word);
    return (at == 0 || !IsAsciiLetter(text[at - 1])) && !IsAsciiLetter(text[end]);
}

}  // namespace

double HostCurrentTime() {
    return static_cast<double>((SystemTimeAsFileTime() - kFileTimeOf1970) / 10000);
}

double HostGetTimeZoneBias() {
    ZoneAnswers& answers = CurrentZoneAnswers();
    std::time_t hour = std::time(nullptr) / 3600;
    if (!answers.bias_known || answers.bias_hour != hour) {
        long january = OffsetInMonth(0);
        long july = OffsetInMonth(6);
        answers.bias = static_cast<double>(january < july ? january : july) * 1000.0;
        answers.bias_hour = hour;
        answers.bias_known = true;
    }
    return answers.bias;
}

double HostGetDaylightBias(double time) {
    // The daylight-saving offset in force at the given time: its local offset
    // minus the standard one, so a winter date gets none in a zone whose
    // summer time is running now, and the other way round.
    std::time_t at = static_cast<std::time_t>(std::floor(time / 1000.0));
    double daylight = static_cast<double>(CachedOffsetAt(at)) * 1000.0 - HostGetTimeZoneBias();
    return daylight > 0.0 ? daylight : 0.0;
}

int IsUsLocaleName(const char* name) {
    if (!name) return 2;
    long united = FindFolded(name, "united", 0);
    if (united >= 0 && FindFolded(name, "states", static_cast<size_t>(united) + 6) >= 0) return 1;
    if (FirstOccurrenceIsWord(name, "usa") || FirstOccurrenceIsWord(name, "us")) return 1;
    return 2;
}

int IsUsLocale() {
    // A query: the process locale is not changed.
    return IsUsLocaleName(std::setlocale(LC_TIME, nullptr));
}

int HostFormatLocaleDate(int, char16_t*, const BrokenDownTime&) {
    return -1;
}

void HostAfterCollection() {}

}  // namespace velka
