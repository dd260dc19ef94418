#include "network/http/http_clock.h"

#include <ctime>

namespace velka {

namespace {

HttpClock replacement_clock = nullptr;

}  // namespace

std::uint32_t HttpNow() {
    return replacement_clock ? replacement_clock() : static_cast<std::uint32_t>(std::time(nullptr));
}

void SetHttpClock(HttpClock clock) {
    replacement_clock = clock;
}

}  // namespace velka
