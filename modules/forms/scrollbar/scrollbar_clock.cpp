/*
 * Supplies smooth scrolling with its time source: the host's tick counter, or whichever clock is
 * installed at the moment GetScrollClock is called.
 */
#include "forms/scrollbar/scrollbar_clock.h"

#include "platform/host/clock.h"

namespace velka {

namespace {

class HostScrollClock : public ScrollClock {
public:
    std::uint32_t Now() override { return host::TickCount(); }
    void WaitUntil(std::uint32_t tick) override {
        std::uint32_t now = host::TickCount();
        if (!host::TickReached(now, tick)) host::SleepMilliseconds(tick - now);
    }
};

HostScrollClock GlobalHostClock;
ScrollClock* GlobalInstalledClock = nullptr;

}  // namespace

ScrollClock& GetScrollClock() {
    return GlobalInstalledClock ? *GlobalInstalledClock : GlobalHostClock;
}

// The pointer is borrowed, so the clock must stay alive while installed.
void SetScrollClock(ScrollClock* clock) {
    GlobalInstalledClock = clock;
}

}  // namespace velka
