/*
 * Holds messages until their delay has run out, then posts them through their dispatchers. Insert
 * stores each wait relative to a shared time base and keeps the list sorted, so one timer set for
 * the first entry is enough. When that timer fires, or when an insert puts a new entry in front,
 * OnTimer moves the base to the present, posts what has become due and starts the timer for the
 * new first entry. It clears the base when it leaves the list empty.
 */
#include "core/messages/delayed_message_queue.h"

#include <chrono>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"

namespace velka {

namespace {
constexpr std::uint32_t kMaxSecondsApart = 2000000;
constexpr std::int32_t kFarAway = 2000000000;

// A marquee steps for as long as it is shown; an animated image's frames
// end with its loops and count as work.
bool IsEndlessStep(unsigned message) { return message == MSG_MARQUEE_STEP; }
}  // namespace

TimeStamp TimeStamp::Now() {
    auto ticks = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    return {static_cast<std::uint32_t>(ticks / 1000), static_cast<std::uint32_t>(ticks % 1000)};
}

std::int32_t ElapsedMilliseconds(const TimeStamp& later, std::uint32_t earlier_seconds,
                                 std::uint32_t earlier_milliseconds) {
    auto seconds = static_cast<std::int64_t>(later.seconds) - earlier_seconds;
    // Within this limit the sum is at most 2,000,000,999, which fits 32 bits; beyond it, in either
    // direction, the answer is kFarAway.
    if (seconds > kMaxSecondsApart || seconds < -static_cast<std::int64_t>(kMaxSecondsApart)) return kFarAway;
    std::int64_t milliseconds = static_cast<std::int64_t>(later.milliseconds) - earlier_milliseconds;
    if (milliseconds > 999) milliseconds = 999;
    if (milliseconds < -999) milliseconds = -999;
    // From 10 s 900 ms to 12 s 100 ms this gives -800 + 2000 = 1200.
    std::int64_t sum = milliseconds + seconds * 1000;
    return sum < 1 ? 0 : static_cast<std::int32_t>(sum);
}

DelayedMessageQueue::~DelayedMessageQueue() {
    if (timer_) {
        timer_->Stop();
        delete timer_;
    }
    entries_.DeleteAll();
}

void DelayedMessageQueue::UseTimer(TimerPort* timer) {
    timer_ = timer;
    timer_->SetListener(this);
}

int DelayedMessageQueue::Insert(MessageDispatcher* dispatcher, unsigned message, std::uintptr_t first,
                                std::intptr_t second, int delay_ms) {
    DelayedMessageEntry* entry = GlobalDelayedMessagePool ? GlobalDelayedMessagePool->Allocate() : nullptr;
    if (!entry) return 0;
    entry->dispatcher = dispatcher;
    entry->message = message;
    entry->first = first;
    entry->second = second;
    // The base may be older than this call: 500 ms asked for 200 ms after the base are stored as
    // 700, and OnTimer later takes the 200 off again.
    std::int64_t remaining = delay_ms;
    // Counted from the time base like the others.
    if (time_base_.IsSet())
        remaining += ElapsedMilliseconds(TimeStamp::Now(), time_base_.seconds, time_base_.milliseconds);
    entry->remaining = remaining > kFarAway ? kFarAway : static_cast<std::int32_t>(remaining);

    ListLink* after = entries_.First();
    while (after && static_cast<DelayedMessageEntry*>(after)->remaining <= entry->remaining) after = after->Next();
    if (after)
        entry->InsertBefore(after);
    else
        entry->AppendTo(&entries_);
    // A new first entry is due before the time the timer was set for, so the timer must be started
    // anew.
    if (entries_.First() == entry) OnTimer();
    return 1;
}

void DelayedMessageQueue::Remove(MessageDispatcher* dispatcher, unsigned message, std::uintptr_t first,
                                 std::intptr_t second) {
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        auto* entry = static_cast<DelayedMessageEntry*>(link);
        if (entry->dispatcher == dispatcher && entry->message == message && entry->first == first &&
            entry->second == second) {
            // The timer keeps running even if it was set for this entry; OnTimer then starts it
            // again for whatever is still waiting.
            entry->Unlink();
            delete entry;
            return;
        }
    }
}

bool DelayedMessageQueue::HasWorkDueWithin(std::uint32_t milliseconds) const {
    const std::int32_t elapsed =
        time_base_.IsSet() ? ElapsedMilliseconds(TimeStamp::Now(), time_base_.seconds, time_base_.milliseconds) : 0;
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        const auto* entry = static_cast<const DelayedMessageEntry*>(link);
        // The list is sorted, so the first entry beyond the window ends the search. With 700
        // stored and 300 elapsed, 400 are left, which a window of 500 includes.
        if (static_cast<std::int64_t>(entry->remaining) - elapsed > static_cast<std::int64_t>(milliseconds)) break;
        if (!IsEndlessStep(entry->message)) return true;
    }
    return false;
}

void DelayedMessageQueue::OnTimer() {
    if (timer_) timer_->Stop();
    TimeStamp now = TimeStamp::Now();
    if (time_base_.IsSet()) {
        std::int32_t elapsed = ElapsedMilliseconds(now, time_base_.seconds, time_base_.milliseconds);
        for (ListLink* link = entries_.First(); link; link = link->Next()) {
            auto* entry = static_cast<DelayedMessageEntry*>(link);
            // With 300 elapsed, waits of 250, 300 and 900 become 0, 0 and 600: the first two are
            // posted in list order and the timer is started for 600.
            entry->remaining = entry->remaining > elapsed ? entry->remaining - elapsed : 0;
        }
        while (!entries_.IsEmpty() && static_cast<DelayedMessageEntry*>(entries_.First())->remaining < 1) {
            auto* entry = static_cast<DelayedMessageEntry*>(entries_.First());
            entry->Unlink();
            entry->dispatcher->PostMessage(entry->message, entry->first, entry->second);
            delete entry;
        }
    }
    if (!entries_.IsEmpty()) {
        if (timer_) timer_->Start(static_cast<std::uint32_t>(static_cast<DelayedMessageEntry*>(entries_.First())->remaining));
        // The base must be the same reading the elapsed time was computed from; a fresh one would
        // leave out the time spent posting and make the rest late.
        time_base_ = now;
    } else {
        time_base_ = {};
    }
}

}  // namespace velka
