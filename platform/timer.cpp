/*
 * Keeps the armed timers in one list and pairs each with a system timer of the same id on the
 * message window. Start links a timer in, while Stop, firing and the destructor take it out, so
 * being linked means running.
 */
#include "platform/timer.h"

#include "core/containers/list_head.h"
#include "platform/host/clock.h"
#include "platform/host/window_system.h"
#include "platform/platform_message_queue.h"

namespace velka {

namespace {

// The first timer gets 4097.
unsigned GlobalLastTimerId = 4096;

ListHead& RunningTimers() {
    static ListHead running;
    return running;
}

}  // namespace

Timer::Timer() : id_(++GlobalLastTimerId) {}

Timer::~Timer() {
    if (Head()) Unlink();
    host::KillTimer(GlobalMessageWindowHandle, id_);
}

void Timer::Start(std::uint32_t milliseconds) {
    start_tick_ = host::TickCount();
    duration_ = milliseconds;
    host::SetTimer(GlobalMessageWindowHandle, id_, milliseconds);
    // A running timer that is rearmed is already linked and must not be added twice.
    if (!Head()) AppendTo(&RunningTimers());
}

std::uint32_t Timer::Stop() {
    bool running = Head() != nullptr;
    if (running) Unlink();
    host::KillTimer(GlobalMessageWindowHandle, id_);
    // A timer that is not running has no time left.
    return running ? Remaining(host::TickCount()) : 0;
}

std::uint32_t Timer::Remaining(std::uint32_t now) const {
    // The unsigned difference survives a wrap of the tick count: start 0xFFFFFFF0 and now 0x10
    // give 32 elapsed, leaving 68 of 100.
    auto elapsed = static_cast<std::int32_t>(now - start_tick_);
    if (elapsed < 0 || static_cast<std::uint32_t>(elapsed) >= duration_) return 0;
    return duration_ - static_cast<std::uint32_t>(elapsed);
}

void Timer::SetListener(TimerListener* listener) {
    listener_ = listener;
}

bool IsTimerDueWithin(std::uint32_t milliseconds, const TimerPort* left_out) {
    std::uint32_t now = host::TickCount();
    for (ListLink* link = RunningTimers().First(); link; link = link->Next()) {
        const auto* timer = static_cast<Timer*>(link);
        if (timer != left_out && timer->Remaining(now) <= milliseconds) return true;
    }
    return false;
}

void FireTimerById(unsigned id) {
    for (ListLink* link = RunningTimers().First(); link; link = link->Next()) {
        auto* timer = static_cast<Timer*>(link);
        if (timer->Id() != id) continue;
        // One shot: the timer stays stopped until started again.
        timer->Unlink();
        // System timers repeat until killed.
        host::KillTimer(GlobalMessageWindowHandle, id);
        // The timer is already unlinked, so the listener may start it again; returning at once
        // avoids following its changed link.
        if (timer->GetListener()) timer->GetListener()->OnTimeOut(timer);
        return;
    }
}

}  // namespace velka
