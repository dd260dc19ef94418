#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/messages/timer_port.h"

namespace velka {

// The platform's one-shot millisecond timer: a system timer on the hidden
// message window, whose WM_TIMER fires it. Each timer has a process-unique
// system timer id (4097, 4098, ...). Main thread only.
class Timer : public ListLink, public TimerPort {
public:
    Timer();
    // Takes the timer out of the running list and kills its system timer.
    ~Timer() override;

    // (Re)arms the timer for that many milliseconds.
    void Start(std::uint32_t milliseconds) override;
    // The milliseconds that were still left (0 when none).
    std::uint32_t Stop() override;
    void SetListener(TimerListener* listener) override;

    unsigned Id() const { return id_; }
    TimerListener* GetListener() const { return listener_; }
    // The milliseconds until the timer fires (0 when it is due).
    std::uint32_t Remaining(std::uint32_t now) const;

private:
    TimerListener* listener_ = nullptr;
    unsigned id_;
    std::uint32_t start_tick_ = 0;
    std::uint32_t duration_ = 0;
};

// Whether a running timer fires within that many milliseconds; the one
// given as left out is not asked.
bool IsTimerDueWithin(std::uint32_t milliseconds, const TimerPort* left_out = nullptr);

// WM_TIMER of the hidden message window: fires the running timer with that
// system timer id; nothing when none has it.
void FireTimerById(unsigned id);

}  // namespace velka
