#pragma once

#include <cstdint>

namespace velka {

// The clock that smooth scrolling of scrollbars reads and waits on: the
// host's millisecond tick counter unless another one is installed.
class ScrollClock {
public:
    virtual ~ScrollClock() = default;
    virtual std::uint32_t Now() = 0;
    // Returns once the tick is reached.
    virtual void WaitUntil(std::uint32_t tick) = 0;
};

// The clock in use; SetScrollClock(null) goes back to the host's.
ScrollClock& GetScrollClock();
void SetScrollClock(ScrollClock* clock);

}  // namespace velka
