#include "platform/threads/thread.h"

#include "platform/host/backend.h"
#include "platform/host/thread.h"

namespace velka {

// Out of line: the system thread's type is complete only here.
Thread::Thread(bool self_deleting) : self_deleting_(self_deleting) {}

Thread::~Thread() {
    if (thread_) Join();
}

unsigned Thread::Entry(void* argument) {
    auto* thread = static_cast<Thread*>(argument);
    thread->started_.Wait(host::kWaitForever);
    thread->Run();
    bool self_deleting = thread->self_deleting_;
    thread->OnEnd();
    if (self_deleting) {
        // Nobody joins a self-deleting thread: drop the handle first, so the
        // destructor does not wait for the thread that runs it.
        thread->thread_.reset();
        delete thread;
    }
    return 0;
}

int Thread::Start() {
    // The system's default stack size.
    thread_ = host::Thread::Start(&Thread::Entry, this, 0);
    if (!thread_) return -1;
    started_.Set();  // a self-deleting thread may be gone from here on
    return 0;
}

int Thread::Join() {
    stop_ = 1;
    if (!thread_) return -1;
    thread_->Wait(host::kWaitForever);
    stop_ = 0;
    return 0;
}

int Thread::Terminate() {
    if (!thread_) return -1;
    thread_.reset();
    return 0;
}

}  // namespace velka
