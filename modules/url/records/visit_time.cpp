/*
 * Reads the clock for visit times and decides whether a stored visit still counts, zeroing it once
 * it has expired.
 */
#include "url/records/visit_time.h"

#include <ctime>

#include "core/prefs/preference_store.h"

namespace velka {

namespace {

// 864000 + 36000 = 900000 seconds.
constexpr std::uint32_t kDefaultExpirySeconds = 10 * 86400 + 10 * 3600;

}  // namespace

std::uint32_t CurrentVisitTime() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

bool IsVisitCurrent(std::uint32_t& last_visited) {
    if (!last_visited) return false;
    std::uint32_t expiry = GlobalPreferenceStore
                               ? static_cast<std::uint32_t>(GlobalPreferenceStore->GetLinkExpirySeconds())
                               : kDefaultExpirySeconds;
    std::uint32_t now = CurrentVisitTime();
    // A visit time ahead of the clock counts as current; without the first test the unsigned
    // difference would wrap to a huge age.
    if (now > last_visited && now - last_visited > expiry) {
        last_visited = 0;
        return false;
    }
    return true;
}

}  // namespace velka
