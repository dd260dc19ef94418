#include "ecmascript/regexp/unit_search.h"

#include <cstdint>
#include <cstring>

namespace velka {

namespace {

// Eight UTF-16 units side by side, compared lane by lane.
using UnitLanes = uint16_t __attribute__((vector_size(16)));
constexpr int kLaneCount = 8;

UnitLanes LoadLanes(const char16_t* text) {
    UnitLanes lanes;
    std::memcpy(&lanes, text, sizeof lanes);
    return lanes;
}

UnitLanes LanesOf(char16_t unit) {
    return UnitLanes{} + static_cast<uint16_t>(unit);
}

template <typename Lanes>
bool AnyLaneSet(Lanes hits) {
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Skips whole groups of eight units in which `hits` finds nothing, then
// finishes unit by unit with `is_hit`. The last units of a text of eight
// or more are looked at as one group too, which overlaps the groups
// before: those found nothing, so the first hit in it is a new one.
template <typename LaneHits, typename UnitHit>
int Scan(const char16_t* text, int from, int end, LaneHits hits, UnitHit is_hit) {
    const int begin = from;
    while (from + kLaneCount <= end && !AnyLaneSet(hits(LoadLanes(text + from)))) from += kLaneCount;
    if (from + kLaneCount > end && end - kLaneCount >= begin) {
        from = end - kLaneCount;
        if (!AnyLaneSet(hits(LoadLanes(text + from)))) return end;
    }
    while (from < end && !is_hit(text[from])) ++from;
    return from;
}

}  // namespace

int FindUnit(const char16_t* text, int from, int end, char16_t unit) {
    const UnitLanes wanted = LanesOf(unit);
    return Scan(
        text, from, end, [wanted](UnitLanes lanes) { return lanes == wanted; },
        [unit](char16_t c) { return c == unit; });
}

int FindUnitOrWide(const char16_t* text, int from, int end, char16_t unit) {
    const UnitLanes wanted = LanesOf(unit);
    const UnitLanes latin_last = UnitLanes{} + 255;
    return Scan(
        text, from, end, [wanted, latin_last](UnitLanes lanes) { return (lanes == wanted) | (lanes > latin_last); },
        [unit](char16_t c) { return c == unit || c > 255; });
}

int FindUnits(const char16_t* text, int from, int end, const char16_t* needle, int needle_length) {
    if (needle_length == 1) {
        const int at = FindUnit(text, from, end, needle[0]);
        return at < end ? at : -1;
    }
    // A start must have the needle's first unit there and its last unit
    // where the needle would end: eight starts are tested at once, and
    // only those with both compare the units in between.
    const int last = end - needle_length;
    const int tail = needle_length - 1;
    const size_t middle_bytes = sizeof(char16_t) * static_cast<size_t>(needle_length - 2);
    const UnitLanes first = LanesOf(needle[0]);
    const UnitLanes final = LanesOf(needle[tail]);
    auto search_group = [&](int at) {
        const auto hits = (LoadLanes(text + at) == first) & (LoadLanes(text + at + tail) == final);
        if (!AnyLaneSet(hits)) return -1;
        for (int lane = 0; lane < kLaneCount; ++lane) {
            if (hits[lane] && std::memcmp(text + at + lane + 1, needle + 1, middle_bytes) == 0) return at + lane;
        }
        return -1;
    };
    const int begin = from;
    for (; from + kLaneCount - 1 <= last; from += kLaneCount) {
        if (const int found = search_group(from); found >= 0) return found;
    }
    if (from > last) return -1;
    // Fewer than eight starts are left: the last eight starts are tested as
    // one group when the text has them (the ones before found nothing).
    if (last - (kLaneCount - 1) >= begin) return search_group(last - (kLaneCount - 1));
    for (; from <= last; ++from) {
        if (text[from] == needle[0] && text[from + tail] == needle[tail] &&
            std::memcmp(text + from + 1, needle + 1, middle_bytes) == 0) {
            return from;
        }
    }
    return -1;
}

}  // namespace velka
