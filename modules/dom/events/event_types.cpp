/*
 * Answers questions about event types from one constant table whose row number is the type code.
 * The queries by code check its range first, so kEventTypeCustom (31) and kEventTypeNone (32) give
 * false or null. In the other direction a name becomes a code by a linear search, either exact
 * over the rows with a handler or without regard to case over all rows.
 */
#include "dom/events/event_types.h"

#include <string_view>

namespace velka {

namespace {

constexpr unsigned kBubbles = 1;
constexpr unsigned kCancelable = 2;
constexpr unsigned kHasHandler = 4;
constexpr std::size_t kLongestName = 32;

struct EventRow {
    const char* name;
    unsigned flags;
};

// The rows stand in the order of the type codes: click must stay at index 7 to match
// kDomEventClick. Flags are sums, so 5 means bubbles and has a handler but cannot be cancelled.
constexpr EventRow kRows[kEventTypeCount] = {
    {"resize", 5},      {"scroll", 5},   {"focusin", 4},     {"focusout", 4},   {"gainselection", 5},
    {"loseselection", 5}, {"activate", 7}, {"click", 7},     {"mousedown", 7},  {"mouseup", 7},
    {"mouseover", 7},   {"mousemove", 5}, {"mouseout", 7},   {"keypress", 7},   {"keydown", 7},
    {"keyup", 7},       {"load", 4},     {"unload", 4},      {"abort", 5},      {"error", 5},
    {"select", 5},      {"change", 5},   {"submit", 7},      {"reset", 7},      {"focus", 4},
    {"blur", 4},        {"dblclick", 7}, {"DOMFocusIn", 1},  {"DOMFocusOut", 1}, {"DOMActivate", 3},
};

bool HasFlag(int type, unsigned flag) {
    return type >= 0 && type < kEventTypeCount && (kRows[type].flags & flag) != 0;
}

char16_t Upper(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool EqualsExactly(std::u16string_view name, const char* row) {
    std::size_t at = 0;
    for (; row[at]; ++at) {
        if (at >= name.size() || name[at] != static_cast<unsigned char>(row[at])) return false;
    }
    // The row has ended here; a longer name such as clicks must still fail.
    return at == name.size();
}

bool EqualsFolded(std::u16string_view name, const char* row) {
    std::size_t at = 0;
    for (; row[at]; ++at) {
        if (at >= name.size() || Upper(name[at]) != Upper(static_cast<unsigned char>(row[at]))) return false;
    }
    return at == name.size();
}

bool IsAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

}  // namespace

const char* EventTypeName(int type) {
    return type >= 0 && type < kEventTypeCount ? kRows[type].name : nullptr;
}

bool EventTypeBubbles(int type) {
    return HasFlag(type, kBubbles);
}

bool EventTypeCancelable(int type) {
    return HasFlag(type, kCancelable);
}

bool EventTypeHasHandler(int type) {
    return HasFlag(type, kHasHandler);
}

int LookupEventType(const char16_t* name, EventNameMode mode) {
    if (!name) return kEventTypeNone;
    const std::u16string_view view(name);
    if (view.size() > kLongestName) return kEventTypeNone;
    if (mode == EventNameMode::kExact) {
        for (int type = 0; type < kEventTypeCount; ++type) {
            // DOMActivate, with flags 3, has no handler and so is not found in this mode.
            if ((kRows[type].flags & kHasHandler) && EqualsExactly(view, kRows[type].name)) return type;
        }
        return kEventTypeNone;
    }
    // One digit, space or non-ASCII unit rules out every row; an empty name passes this loop but
    // matches no row.
    for (char16_t unit : view) {
        if (!IsAsciiLetter(unit)) return kEventTypeNone;
    }
    for (int type = 0; type < kEventTypeCount; ++type) {
        if (EqualsFolded(view, kRows[type].name)) return type;
    }
    return kEventTypeNone;
}

}  // namespace velka
