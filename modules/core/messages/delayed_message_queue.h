#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/messages/object_pool.h"
#include "core/messages/timer_port.h"

namespace velka {

class MessageDispatcher;

// A point in time: seconds and milliseconds of the system's millisecond
// tick; both 0 means "not set".
struct TimeStamp {
    std::uint32_t seconds = 0;
    std::uint32_t milliseconds = 0;
    bool IsSet() const { return seconds || milliseconds; }
    static TimeStamp Now();
};

// Milliseconds from an earlier stamp to a later one: 2,000,000,000 when the
// seconds differ by more than 2,000,000; never below 0.
std::int32_t ElapsedMilliseconds(const TimeStamp& later, std::uint32_t earlier_seconds,
                                 std::uint32_t earlier_milliseconds);

class DelayedMessageEntry : public PooledRecord {
public:
    std::uintptr_t first = 0;
    std::intptr_t second = 0;
    unsigned message = 0;
    MessageDispatcher* dispatcher = nullptr;
    std::int32_t remaining = 0;
};

class DelayedMessagePool : public ObjectPool<DelayedMessageEntry> {};

// Posts delayed messages when their time has come. Entries are sorted by the
// time still to wait (equal times keep posting order), counted from the time
// base; one timer runs for the first entry.
class DelayedMessageQueue : public TimerListener {
public:
    // Stops and deletes the timer; waiting entries are dropped unposted.
    ~DelayedMessageQueue() override;
    // Takes the timer that start-up made for the queue (once).
    void UseTimer(TimerPort* timer);
    // 1, or 0 when the pool gave no entry.
    [[nodiscard]] int Insert(MessageDispatcher* dispatcher, unsigned message, std::uintptr_t first, std::intptr_t second,
               int delay_ms);
    void Remove(MessageDispatcher* dispatcher, unsigned message, std::uintptr_t first, std::intptr_t second);
    // Posts what is due and re-arms the timer.
    void OnTimer();
    // Whether a message comes due within that many milliseconds that is
    // work rather than a marquee's step, which goes on for as long as the
    // marquee is shown: a page whose only waiting messages are such steps
    // is done.
    [[nodiscard]] bool HasWorkDueWithin(std::uint32_t milliseconds) const;
    // The timer that runs for the first entry (null before start-up gives
    // one).
    const TimerPort* GetTimer() const { return timer_; }
    void OnTimeOut(TimerPort*) override { OnTimer(); }

private:
    TimeStamp time_base_;
    ListHead entries_;
    TimerPort* timer_ = nullptr;
};

// Made by core start-up, deleted by core shut-down.
inline DelayedMessagePool* GlobalDelayedMessagePool = nullptr;
inline DelayedMessageQueue* GlobalDelayedMessageQueue = nullptr;

}  // namespace velka
