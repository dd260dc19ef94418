#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/host/backend.h"

namespace host {

// The backend without a display: input arrives only through the window
// system's injection calls, so waiting is a plain timed wait for a wake-up.
class NullBackend final : public Backend {
public:
    void Wait(std::uint32_t timeout_ms) override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_pending_ = false;
};

}  // namespace host
