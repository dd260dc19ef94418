/*
 * Reads the time through one global function pointer, falling back to the system clock while it is
 * null.
 */
#include "network/http/http_clock.h"

#include <ctime>

namespace velka {

namespace {

HttpClock GlobalReplacementClock = nullptr;

}  // namespace

std::uint32_t HttpNow() {
    return GlobalReplacementClock ? GlobalReplacementClock() : static_cast<std::uint32_t>(std::time(nullptr));
}

void SetHttpClock(HttpClock clock) {
    GlobalReplacementClock = clock;
}

}  // namespace velka
