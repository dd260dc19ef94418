/*
 * Runs a function on a detached POSIX thread and keeps its result for whoever holds the Thread
 * object. Start fills a shared State and hands one reference to the new thread; Wait and
 * GetExitCode read the same State under its mutex. The thread is not joined, so the ended flag and
 * its condition variable are what report the end.
 */
#include "platform/host/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

#include "platform/host/backend.h"

namespace host {

struct Thread::State {
    Function function = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    std::condition_variable ended_signal;
    bool ended = false;
    unsigned exit_code = 0;
};

namespace {

void* ThreadMain(void* raw) {
    // The thread holds its own reference, so the state outlives a Thread
    // object deleted while the function still runs.
    auto* holder = static_cast<std::shared_ptr<Thread::State>*>(raw);
    std::shared_ptr<Thread::State> state = std::move(*holder);
    delete holder;
    unsigned code = state->function(state->argument);
    {
        // Code and flag change under one lock, so a reader that sees ended also sees the code, and
        // a waiter between its check and its sleep cannot miss the signal.
        std::lock_guard lock(state->mutex);
        state->exit_code = code;
        state->ended = true;
    }
    state->ended_signal.notify_all();
    return nullptr;
}

}  // namespace

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::~Thread() = default;

std::unique_ptr<Thread> Thread::Start(Function function, void* argument, std::size_t stack_size) {
    if (!function) return nullptr;
    auto state = std::make_shared<State>();
    state->function = function;
    state->argument = argument;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return nullptr;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // 0 keeps the system's default size.
    if (stack_size > 0) {
        // The sanitizers and the C library need more than a device thread
        // asked for; never go below the system minimum, rounded to pages.
        std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        std::size_t size = stack_size < minimum ? minimum : stack_size;
#if defined(__SANITIZE_ADDRESS__)
        size *= 4;
#endif
        // Rounds up to whole pages: with 4096-byte pages, 20000 becomes 24095 / 4096 * 4096 =
        // 20480.
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attributes, size);
    }
    auto* holder = new std::shared_ptr<State>(state);
    pthread_t id;
    int result = pthread_create(&id, &attributes, ThreadMain, holder);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // No thread started, so ThreadMain will not free the holder.
        delete holder;
        return nullptr;
    }
    return std::unique_ptr<Thread>(new Thread(std::move(state)));
}

bool Thread::Wait(std::uint32_t timeout_ms) {
    std::unique_lock lock(state_->mutex);
    if (timeout_ms == kWaitForever) {
        state_->ended_signal.wait(lock, [this] { return state_->ended; });
        return true;
    }
    // A timeout of 0 just polls the flag; the predicate also absorbs spurious wake-ups.
    return state_->ended_signal.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return state_->ended; });
}

// Leaves code untouched while the thread runs.
bool Thread::GetExitCode(unsigned& code) {
    std::lock_guard lock(state_->mutex);
    if (!state_->ended) return false;
    code = state_->exit_code;
    return true;
}

}  // namespace host
