/*
 * Counts milliseconds on the steady clock from a start point taken when the program's static
 * objects are set up, so changing the system time does not move the count.
 */
#include "platform/host/clock.h"

#include <chrono>
#include <thread>

namespace host {

namespace {
const auto kClockOrigin = std::chrono::steady_clock::now();
}  // namespace

std::uint32_t TickCount() {
    auto elapsed = std::chrono::steady_clock::now() - kClockOrigin;
    // The cast keeps the low 32 bits, so 4294967295 is followed by 0.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace host
