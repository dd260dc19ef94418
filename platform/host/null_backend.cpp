/*
 * Blocks the waiting thread until a wake-up or the timeout; the flag, guarded by the mutex, keeps
 * a wake-up that comes before the wait begins.
 */
#include "platform/host/null_backend.h"

#include <chrono>

namespace host {

void NullBackend::Wait(std::uint32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    if (timeout_ms == kWaitForever)
        woken_.wait(lock, [this] { return wake_pending_; });
    else
        woken_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return wake_pending_; });
    wake_pending_ = false;
}

void NullBackend::Wake() {
    {
        std::lock_guard lock(mutex_);
        wake_pending_ = true;
    }
    woken_.notify_one();
}

}  // namespace host
