#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/host/thread.h"

namespace velka {

// The one background thread that watches every registered socket and turns
// each network event into a core message on the global dispatcher, with the
// socket handle as first parameter and the event bit and its Winsock error as
// second. It never calls a socket object.
//
// The system's readiness is level-triggered while the sockets expect the
// Winsock event model, in which an event is reported once and reported again
// only after the socket did something that re-enables it (a receive re-enables
// read, a send that would block re-enables write, an accept re-enables accept).
// Each registration therefore keeps the set of bits that are armed: a
// (re)registration arms its whole mask, a reported bit is disarmed, and the
// socket re-arms bits through Rearm.
class SocketEventDispatcher {
public:
    SocketEventDispatcher();
    // Stops the thread (it notices within one wake-up) and forgets every
    // registration.
    ~SocketEventDispatcher();
    SocketEventDispatcher(const SocketEventDispatcher&) = delete;
    SocketEventDispatcher& operator=(const SocketEventDispatcher&) = delete;

    // The process-wide dispatcher.
    static SocketEventDispatcher& Instance();

    // Registers the handle for the message and event mask; mask 0 removes the
    // registration. 0, -1 when the thread or the wake-up could not be made,
    // -2 when memory runs out.
    [[nodiscard]] int Register(int handle, unsigned message, unsigned mask);
    // Arms the bits again (those of the registration's mask).
    void Rearm(int handle, unsigned bits);

    bool IsRegistered(int handle);
    int RegistrationCount();

private:
    struct SocketRegistration {
        unsigned message;
        unsigned mask;
        unsigned armed;
        std::uint64_t generation;
    };
    struct Post {
        unsigned message;
        int handle;
        std::intptr_t second;
    };

    static unsigned ThreadMain(void* self);
    void Run();
    void Wake();
    // The events of one ready handle, as posts; disarms what it reports.
    int CollectEvents(int handle, SocketRegistration& registration, short revents, Post* posts);

    std::mutex lock_;
    std::unordered_map<int, SocketRegistration> table_;
    std::uint64_t next_generation_ = 1;
    int wakeup_ = -1;
    std::atomic<bool> stop_{false};
    std::unique_ptr<host::Thread> thread_;
};

// The free functions the sockets use: 0 or -1.
int RegisterSocketEvents(int handle, unsigned message, unsigned mask);
void RearmSocketEvents(int handle, unsigned bits);

}  // namespace velka
