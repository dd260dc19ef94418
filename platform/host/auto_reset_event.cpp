/*
 * Set raises a flag and wakes one waiter; the flag stays up until a Wait takes it, so several Sets
 * before a Wait release just one.
 */
#include "platform/host/auto_reset_event.h"

#include <chrono>

#include "platform/host/backend.h"

namespace host {

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    signal_.notify_one();
}

bool AutoResetEvent::Wait(std::uint32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    if (timeout_ms == kWaitForever)
        signal_.wait(lock, [this] { return set_; });
    else if (!signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; }))
        return false;
    // Cleared under the lock, so no other waiter can take the same Set.
    set_ = false;
    return true;
}

}  // namespace host
