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

template <typename Lanes>
bool AnyLaneSet(Lanes hits) {
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Skips whole groups of eight units in which `hits` finds nothing, then
// finishes unit by unit with `is_hit`.
template <typename LaneHits, typename UnitHit>
int Scan(const char16_t* text, int from, int end, LaneHits hits, UnitHit is_hit) {
    while (from + kLaneCount <= end && !AnyLaneSet(hits(LoadLanes(text + from)))) from += kLaneCount;
    while (from < end && !is_hit(text[from])) ++from;
    return from;
}

}  // namespace

int FindUnit(const char16_t* text, int from, int end, char16_t unit) {
    const UnitLanes wanted = UnitLanes{} + static_cast<uint16_t>(unit);
    return Scan(
        text, from, end, [wanted](UnitLanes lanes) { return lanes == wanted; },
        [unit](char16_t c) { return c == unit; });
}

int FindUnitOrWide(const char16_t* text, int from, int end, char16_t unit) {
    const UnitLanes wanted = UnitLanes{} + static_cast<uint16_t>(unit);
    const UnitLanes latin_last = UnitLanes{} + 255;
    return Scan(
        text, from, end, [wanted, latin_last](UnitLanes lanes) { return (lanes == wanted) | (lanes > latin_last); },
        [unit](char16_t c) { return c == unit || c > 255; });
}

int FindUnits(const char16_t* text, int from, int end, const char16_t* needle, int needle_length) {
    const int last = end - needle_length;
    const size_t rest_bytes = sizeof(char16_t) * static_cast<size_t>(needle_length - 1);
    while (from <= last) {
        from = FindUnit(text, from, last + 1, needle[0]);
        if (from > last) break;
        if (std::memcmp(text + from + 1, needle + 1, rest_bytes) == 0) return from;
        ++from;
    }
    return -1;
}

}  // namespace velka
