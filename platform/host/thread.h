#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

// A system thread with a chosen stack size and an exit code. Deleting a
// Thread that still runs detaches it: the thread finishes on its own and its
// result is dropped. (A thread cannot be ended from outside safely on POSIX.)
class Thread {
public:
    using Function = unsigned (*)(void* argument);

    // Starts the function on a new thread; null when the system refuses.
    static std::unique_ptr<Thread> Start(Function function, void* argument, std::size_t stack_size);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits up to the timeout (kWaitForever: without limit); true once the
    // thread has ended.
    bool Wait(std::uint32_t timeout_ms);
    // The function's result; false while the thread still runs.
    bool GetExitCode(unsigned& code);

    struct State;  // shared with the running thread

private:
    explicit Thread(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace host
