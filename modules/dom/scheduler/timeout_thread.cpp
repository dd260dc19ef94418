/*
 * Implements timers that wait in a scheduler and run as script threads. A one-shot timer ends
 * after its run; an interval rewinds, leaves its scheduler and is added again. Due times are
 * seconds plus milliseconds, the latter kept below 1000 so that DueBefore can compare field by
 * field.
 */
#include "dom/scheduler/timeout_thread.h"

#include <string>

#include "dom/scheduler/script_scheduler.h"

namespace velka {

TimeoutThread::TimeoutThread(ExecutionContext* context, uint32_t delay_ms, bool repeat)
    : ScriptThread(context), delay_ms_(delay_ms), repeat_(repeat) {
    origin_.type = static_cast<int32_t>(ScriptThreadType::kTimeout);
}

void TimeoutThread::ComputeDue() {
    TimeStamp now = TimeStamp::Now();
    // The carry goes into the seconds: a delay of 2700 at 10 s 600 ms gives 700 + 600 = 1300, so
    // due is 13 s 300 ms.
    uint32_t milliseconds = delay_ms_ % 1000 + now.milliseconds;
    due_.milliseconds = milliseconds % 1000;
    due_.seconds = delay_ms_ / 1000 + milliseconds / 1000 + now.seconds;
}

uint32_t TimeoutThread::TimeUntilDue() const {
    TimeStamp now = TimeStamp::Now();
    int64_t due = int64_t{due_.seconds} * 1000 + due_.milliseconds;
    int64_t current = int64_t{now.seconds} * 1000 + now.milliseconds;
    return due <= current ? 0 : static_cast<uint32_t>(due - current);
}

bool TimeoutThread::DueBefore(const TimeoutThread& other) const {
    return due_.seconds < other.due_.seconds ||
           (due_.seconds == other.due_.seconds && due_.milliseconds < other.due_.milliseconds);
}

int TimeoutThread::Execute(int32_t* budget) {
    if (!IsFinished() && !IsFailed()) {
        if (int status = ScriptThread::Execute(budget); status < 0) return status;
    }
    ScriptScheduler* scheduler = GetScheduler();
    if (!repeat_ || !IsFinished() || IsFailed() || !scheduler->AcceptsTimeouts()) return 0;
    // An interval runs again: its listeners hear this run's end, and it
    // waits for its next turn under the same number.
    int status = SignalListeners(kSignalFinished);
    Rewind();
    scheduler->RemoveThread(this);
    SetScheduler(nullptr);
    int added = scheduler->AddTimeoutThread(this);
    if (added < 0) return added;
    // A listener's failure is reported only after the thread is queued again, so the interval goes
    // on despite it.
    return status;
}

std::u16string TimeoutThread::GetName() const {
    std::string text = "Timeout thread: delay " + std::to_string(delay_ms_) + " ms";
    return {text.begin(), text.end()};
}

}  // namespace velka
