#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

class Timer;

// Told when a timer fires.
class TimerListener {
public:
    virtual ~TimerListener() = default;
    virtual void OnTimeOut(Timer* timer) = 0;
};

// The platform's one-shot millisecond timer: a system timer on the hidden
// message window, whose WM_TIMER fires it. Each timer has a process-unique
// system timer id (4097, 4098, ...). Main thread only.
class Timer : public ListLink {
public:
    Timer();
    // Takes the timer out of the running list and kills its system timer.
    ~Timer() override;

    // (Re)arms the timer for that many milliseconds.
    virtual void Start(std::uint32_t milliseconds);
    // The milliseconds that were still left (0 when none).
    virtual std::uint32_t Stop();
    virtual void SetListener(TimerListener* listener);

    unsigned id() const { return id_; }
    TimerListener* listener() const { return listener_; }

private:
    TimerListener* listener_ = nullptr;
    unsigned id_;
    std::uint32_t start_tick_ = 0;
    std::uint32_t duration_ = 0;
};

// WM_TIMER of the hidden message window: fires the running timer with that
// system timer id; nothing when none has it.
void FireTimerById(unsigned id);

}  // namespace velka
