/*
 * Keeps the windows that want attention in one list and flips their phase from a shared timer.
 * Join puts a window in the list and starts the timer for the first one; each time-out runs Tick,
 * which starts the timer again while windows remain. Membership is read from the list a window is
 * linked into, so Join and Leave can be repeated without harm.
 */
#include "platform/windows/window_attention.h"

#include <memory>

#include "core/containers/list_head.h"
#include "core/messages/timer_port.h"
#include "platform/platform_factory.h"
#include "platform/timer.h"
#include "platform/windows/top_level_window.h"

namespace velka {

namespace {

constexpr int kFlashes = 5;
constexpr std::uint32_t kFlashInterval = 500;

struct AttentionState : TimerListener {
    void OnTimeOut(TimerPort*) override { WindowAttention::Tick(); }

    ListHead windows;
    // Made when the first window joins, deleted when the last leaves.
    std::unique_ptr<Timer> timer;
    int phase = 0;
};

AttentionState& State() {
    static AttentionState state;
    return state;
}

void StopWhenEmpty(AttentionState& state) {
    if (state.windows.IsEmpty()) state.timer.reset();
}

}  // namespace

void WindowAttention::Join(TopLevelWindow* window) {
    AttentionState& state = State();
    if (window->Head() == &state.windows) return;
    bool was_empty = state.windows.IsEmpty();
    // A window that is already listed returned above and keeps its remaining flashes.
    window->attention_count_ = kFlashes;
    window->AppendTo(&state.windows);
    if (!was_empty) return;
    Timer* timer = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateTimer(timer) < 0 || !timer) {
        // Without a timer nothing flashes.
        Leave(window);
        return;
    }
    state.timer.reset(timer);
    state.timer->SetListener(&state);
    state.timer->Start(kFlashInterval);
}

void WindowAttention::Leave(TopLevelWindow* window) {
    AttentionState& state = State();
    if (window->Head() != &state.windows) return;
    window->Unlink();
    window->attention_phase_ = 0;
    window->attention_count_ = 0;
    StopWhenEmpty(state);
}

bool WindowAttention::IsListed(const TopLevelWindow* window) {
    return window->Head() == &State().windows;
}

void WindowAttention::Tick() {
    AttentionState& state = State();
    for (ListLink* link = state.windows.First(); link;) {
        // The cast holds because only Join adds to this list. The next link is read before Unlink
        // can detach the current one.
        auto* window = static_cast<TopLevelWindow*>(link);
        link = link->Next();
        // A window that joins at phase 0 while the shared phase is 1 sits out one time-out and
        // then flips together with the others.
        if (window->attention_phase_ != state.phase) continue;
        window->attention_phase_ = !window->attention_phase_;
        // The count runs 5, 4, 3, 2, 1, and the fifth flip takes the window off the list.
        if (window->attention_count_-- <= 1) window->Unlink();
    }
    state.phase = !state.phase;
    if (state.windows.IsEmpty()) {
        StopWhenEmpty(state);
        return;
    }
    state.timer->Start(kFlashInterval);
}

}  // namespace velka
