#pragma once

#include <cstdint>

namespace velka {

class TimerPort;

// Told when a timer fires.
class TimerListener {
public:
    virtual ~TimerListener() = default;
    virtual void OnTimeOut(TimerPort* timer) = 0;
};

// A one-shot millisecond timer of the main thread, as the core uses it. The
// platform implements it; start-up hands one to the core's delayed-message
// queue.
class TimerPort {
public:
    virtual ~TimerPort() = default;
    // (Re)arms the timer for that many milliseconds.
    virtual void Start(std::uint32_t milliseconds) = 0;
    // The milliseconds that were still left (0 when none).
    virtual std::uint32_t Stop() = 0;
    virtual void SetListener(TimerListener* listener) = 0;
};

}  // namespace velka
