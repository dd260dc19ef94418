#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace host {

// An event that releases one waiter per Set and resets itself.
class AutoResetEvent {
public:
    void Set();
    // True when the event was set within the timeout (kWaitForever: no limit).
    bool Wait(std::uint32_t timeout_ms);

private:
    std::mutex mutex_;
    std::condition_variable signal_;
    bool set_ = false;
};

}  // namespace host
