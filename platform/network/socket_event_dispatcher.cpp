/*
 * Runs a poll loop on one thread: it copies the armed registrations under the lock, waits without
 * it, then locks again to turn readiness into posts, which go out after the lock is released.
 * Other threads change the table through Register and Rearm and then write to an eventfd in the
 * same poll set, so a change takes effect without waiting for the current poll to time out.
 * Generation numbers tie a poll result to the registration it was made for, and the armed bits
 * decide both what is polled and what may be posted.
 */
#include "platform/network/socket_event_dispatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "platform/host/backend.h"
#include "platform/network/socket_events.h"
#include "platform/network/winsock_errors.h"

namespace velka {

namespace {

// Upper bound on one wait, so the loop looks at stop_ about once a second even without a wake-up.
constexpr int kWaitTimeoutMs = 1000;
constexpr int kFailedWaitSleepUs = 10000;
// The event thread only waits, enumerates and posts.
constexpr std::size_t kThreadStackSize = 64 * 1024;

// The socket's pending error as a Winsock number (reading it clears it).
int PendingSocketError(int handle) {
    int error = 0;
    socklen_t length = sizeof(error);
    // When the query itself fails, its own errno is reported instead.
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    return WinsockErrorFromErrno(error);
}

// POLLIN is also raised at end of stream, where FIONREAD gives 0; a failed query counts as no
// data.
bool HasUnreadData(int handle) {
    int available = 0;
    return ioctl(handle, FIONREAD, &available) == 0 && available > 0;
}

// Two event bits can share one poll flag, so CollectEvents consults the armed bits again to tell
// them apart. Read and close armed, for example, give POLLIN | POLLRDHUP.
short PollEventsFor(unsigned armed) {
    short events = 0;
    if (armed & (kSocketEventRead | kSocketEventAccept)) events |= POLLIN;
    if (armed & (kSocketEventWrite | kSocketEventConnect)) events |= POLLOUT;
    if (armed & kSocketEventClose) events |= POLLRDHUP;
    return events;
}

}  // namespace

// Non-blocking, so neither Wake nor the loop's read can hang on the counter. If creation fails,
// Register refuses with -1.
SocketEventDispatcher::SocketEventDispatcher() : wakeup_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SocketEventDispatcher::~SocketEventDispatcher() {
    // Set before the wake-up, so the woken thread sees it. The wait has no limit because the
    // thread uses this object, and the eventfd is closed only once nothing polls it.
    stop_ = true;
    if (thread_) {
        Wake();
        thread_->Wait(host::kWaitForever);
    }
    if (wakeup_ >= 0) close(wakeup_);
}

SocketEventDispatcher& SocketEventDispatcher::Instance() {
    static SocketEventDispatcher dispatcher;
    return dispatcher;
}

void SocketEventDispatcher::Wake() {
    // An eventfd takes an 8-byte integer and adds it to its counter, so several wake-ups before
    // the next read merge into one.
    std::uint64_t one = 1;
    ssize_t written = write(wakeup_, &one, sizeof(one));
    (void)written;  // a full counter already wakes the thread
}

int SocketEventDispatcher::Register(int handle, unsigned message, unsigned mask) {
    if (wakeup_ < 0) return -1;
    {
        std::lock_guard guard(lock_);
        auto found = table_.find(handle);
        if (mask == 0) {
            if (found != table_.end()) table_.erase(found);
        } else if (found != table_.end()) {
            // The new generation makes the loop drop results of a poll begun under the previous
            // registration, as when the system reuses a closed handle's number.
            found->second = {message, mask, mask, next_generation_++};
        } else {
            try {
                table_.emplace(handle, SocketRegistration{message, mask, mask, next_generation_++});
            } catch (const std::bad_alloc&) {
                return -2;
            }
        }
        // The thread starts with the first real registration. Holding the lock keeps two callers
        // from starting two threads; the new one waits for the lock before it reads the table.
        if (mask != 0 && !thread_) {
            thread_ = host::Thread::Start(&ThreadMain, this, kThreadStackSize);
            if (!thread_) {
                // Without a thread nothing would watch the entry, so it must not stay behind.
                table_.erase(handle);
                return -1;
            }
        }
    }
    Wake();
    return 0;
}

void SocketEventDispatcher::Rearm(int handle, unsigned bits) {
    {
        std::lock_guard guard(lock_);
        auto found = table_.find(handle);
        if (found == table_.end()) return;
        // Bits outside the mask are ignored: with mask read and close, asking for read and write
        // arms only read. If nothing new is armed, the thread is left asleep.
        unsigned wanted = bits & found->second.mask;
        if ((found->second.armed & wanted) == wanted) return;
        found->second.armed |= wanted;
    }
    Wake();
}

bool SocketEventDispatcher::IsRegistered(int handle) {
    std::lock_guard guard(lock_);
    return table_.count(handle) != 0;
}

int SocketEventDispatcher::RegistrationCount() {
    std::lock_guard guard(lock_);
    return static_cast<int>(table_.size());
}

unsigned SocketEventDispatcher::ThreadMain(void* self) {
    static_cast<SocketEventDispatcher*>(self)->Run();
    return 0;
}

// Called with lock_ held; posts needs room for five entries, one per event bit.
int SocketEventDispatcher::CollectEvents(int handle, SocketRegistration& registration, short revents, Post* posts) {
    int count = 0;
    unsigned active = registration.armed & registration.mask;
    auto post = [&](unsigned bit, int error) {
        registration.armed &= ~bit;
        posts[count++] = {registration.message, handle, SocketEventParameter(bit, error)};
    };
    bool broken = revents & (POLLERR | POLLHUP);
    // In ascending bit order: read, write, accept, connect, close.
    if ((active & kSocketEventRead) && (revents & (POLLIN | POLLERR | POLLHUP))) {
        if (HasUnreadData(handle))
            post(kSocketEventRead, 0);
        else
            registration.armed &= ~kSocketEventRead;  // end of stream: the close event tells
    }
    // On a broken socket no write is offered; the connect or close event carries the news.
    if ((active & kSocketEventWrite) && (revents & POLLOUT) && !broken) post(kSocketEventWrite, 0);
    if ((active & kSocketEventAccept) && (revents & POLLIN)) post(kSocketEventAccept, 0);
    // Checked before close, and reading the error clears it, so with both armed the connect post
    // gets the number.
    if ((active & kSocketEventConnect) && (revents & (POLLOUT | POLLERR | POLLHUP)))
        post(kSocketEventConnect, PendingSocketError(handle));
    // POLLRDHUP alone means the peer shut down in an orderly way, reported with error 0.
    if ((active & kSocketEventClose) && (revents & (POLLRDHUP | POLLERR | POLLHUP)))
        post(kSocketEventClose, broken ? PendingSocketError(handle) : 0);
    // A broken socket stays ready; what was not reported now never will be.
    if (broken) registration.armed &= ~(kSocketEventWrite | kSocketEventAccept);
    return count;
}

void SocketEventDispatcher::Run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> generations;
    std::vector<Post> posts;
    while (!stop_) {
        fds.clear();
        generations.clear();
        fds.push_back({wakeup_, POLLIN, 0});
        // Placeholder for the wake-up entry, keeping both vectors at the same index; real
        // generations start at 1.
        generations.push_back(0);
        {
            std::lock_guard guard(lock_);
            for (const auto& [handle, registration] : table_) {
                short events = PollEventsFor(registration.armed & registration.mask);
                // poll reports POLLERR and POLLHUP even when not asked for, so a broken handle
                // with nothing armed would end every wait at once.
                if (!events) continue;
                fds.push_back({handle, events, 0});
                generations.push_back(registration.generation);
            }
        }
        int ready = poll(fds.data(), fds.size(), kWaitTimeoutMs);
        if (ready < 0) {
            // An interrupted wait is retried at once; other failures pause 10 ms so that a lasting
            // error does not spin the thread.
            if (errno != EINTR) usleep(kFailedWaitSleepUs);
            continue;
        }
        if (ready == 0) continue;
        if (fds[0].revents) {
            // Reading resets the counter to 0; otherwise the next poll would return immediately.
            std::uint64_t counter;
            ssize_t got = read(wakeup_, &counter, sizeof(counter));
            (void)got;
        }
        posts.clear();
        {
            std::lock_guard guard(lock_);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                auto found = table_.find(fds[i].fd);
                // Unregistered or registered anew since the wait: the event
                // belongs to a socket that is gone.
                if (found == table_.end() || found->second.generation != generations[i]) continue;
                Post found_posts[5];
                int count = CollectEvents(fds[i].fd, found->second, fds[i].revents, found_posts);
                posts.insert(posts.end(), found_posts, found_posts + count);
            }
        }
        // Posted outside the lock: the core queue takes its own.
        if (MessageDispatcher* dispatcher = GlobalDispatcher)
            for (const Post& post : posts)
                dispatcher->PostMessage(post.message, static_cast<std::uintptr_t>(post.handle), post.second);
    }
}

int RegisterSocketEvents(int handle, unsigned message, unsigned mask) {
    // Folds Register's -2 for exhausted memory into -1.
    return SocketEventDispatcher::Instance().Register(handle, message, mask) < 0 ? -1 : 0;
}

void RearmSocketEvents(int handle, unsigned bits) {
    SocketEventDispatcher::Instance().Rearm(handle, bits);
}

}  // namespace velka
