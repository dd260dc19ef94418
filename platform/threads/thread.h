#pragma once

#include <atomic>
#include <memory>

#include "platform/host/auto_reset_event.h"

namespace host {
class Thread;
}

namespace velka {

// A worker thread: a subclass supplies Run and may poll the stop flag. A
// self-deleting thread deletes itself after OnEnd; its creator must not join
// or delete it once it has ended.
class Thread {
public:
    explicit Thread(bool self_deleting = false);
    // Joins a started thread (a thread that never started is not waited for).
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // 0, or -1 when the system thread could not be made.
    [[nodiscard]] int Start();
    // Raises the stop flag and waits until the thread has ended: 0, or -1
    // when its state cannot be read. There is no time-out.
    int Join();
    // A thread cannot be ended from outside safely here: it is detached and
    // left to finish on its own, and its result is dropped. The object must
    // live until Run returns. 0, or -1 when it was not running.
    int Terminate();

    bool StopRequested() const { return stop_.load(); }

protected:
    virtual void Run() = 0;
    virtual void OnEnd() {}

private:
    static unsigned Entry(void* argument);

    std::unique_ptr<host::Thread> thread_;
    bool self_deleting_;
    std::atomic<int> stop_{0};
    // Opens once Start holds the handle, so that the thread never runs ahead
    // of it (a self-deleting thread may end very soon).
    host::AutoResetEvent started_;
};

}  // namespace velka
