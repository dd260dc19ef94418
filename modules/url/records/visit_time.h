#pragma once

#include <cstdint>

namespace velka {

// The clock of visit times: seconds since 1970.
std::uint32_t CurrentVisitTime();

// True when a visit at the time (0: never) lies within the visited-link
// expiry of the preferences (10 days and 10 hours without a preference
// store); an expired time is cleared.
bool IsVisitCurrent(std::uint32_t& last_visited);

}  // namespace velka
