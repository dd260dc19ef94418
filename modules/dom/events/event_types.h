#pragma once

#include <cstdint>

namespace velka {

// Event type codes: the rows of the event table (0-29), a type named by a
// text outside the table, and no type at all.
inline constexpr int kEventTypeCount = 30;
inline constexpr int kEventTypeCustom = 31;
inline constexpr int kEventTypeNone = 32;

// Event phases.
enum DomEventPhase : int {
    kCapturingPhase = 1,
    kAtTarget = 2,
    kBubblingPhase = 3,
    // Listener matching only: any phase.
    kAnyPhase = 4,
};

// Codes of the rows the event code treats specially.
enum DomEventCode : int {
    kDomEventClick = 7,
    kDomEventMouseDown = 8,
    kDomEventMouseUp = 9,
    kDomEventMouseOver = 10,
    kDomEventMouseMove = 11,
    kDomEventMouseOut = 12,
    kDomEventKeyPress = 13,
    kDomEventKeyDown = 14,
    kDomEventKeyUp = 15,
    kDomEventLoad = 16,
    kDomEventUnload = 17,
    kDomEventError = 19,
    kDomEventSubmit = 22,
    kDomEventDblClick = 26,
    kDomEventFocusIn = 27,
    kDomEventActivate = 29,
};

// The table name of a type code (0-29); null for other codes.
[[nodiscard]] const char* EventTypeName(int type);
// Whether a type (0-29) bubbles, may be cancelled, has an on<name> handler
// property and attribute; false for other codes.
[[nodiscard]] bool EventTypeBubbles(int type);
[[nodiscard]] bool EventTypeCancelable(int type);
[[nodiscard]] bool EventTypeHasHandler(int type);

// How LookupEventType compares.
enum class EventNameMode {
    // Handler property names: only rows with a handler, exactly and with case.
    kExact,
    // Event type arguments: ASCII letters only, without regard to case.
    kName,
};

// The type code of a name of at most 32 units; kEventTypeNone when no row
// matches.
[[nodiscard]] int LookupEventType(const char16_t* name, EventNameMode mode);

}  // namespace velka
