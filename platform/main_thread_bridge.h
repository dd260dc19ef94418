#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_set>

#include "core/messages/message_ids.h"
#include "platform/host/host_types.h"

namespace velka {

// How worker threads hand results to the main thread: a private heap for
// records that cross threads, and the hidden window "VKMAINTHREAD" whose
// procedure turns posted window messages into core messages on the global
// dispatcher. The platform message queue takes its memory from the same heap.
class MainThreadBridge {
public:
    MainThreadBridge() = default;
    // Destroys the window, unregisters the class and releases the heap with
    // every block still allocated from it.
    virtual ~MainThreadBridge();
    MainThreadBridge(const MainThreadBridge&) = delete;
    MainThreadBridge& operator=(const MainThreadBridge&) = delete;

    // 0; -2 when making the heap or the window failed; -1 when registering
    // the window class failed.
    [[nodiscard]] virtual int Init();
    // A zero-filled block of the private heap, or null. Any thread.
    virtual void* Allocate(std::size_t size);
    virtual void Free(void* block);
    // 0 when the window message was posted, -1 otherwise. Any thread.
    [[nodiscard]] virtual int PostToMainThread(unsigned message, host::WParam wparam, host::LParam lparam);

    host::WindowHandle GetWindow() const { return window_; }

private:
    host::WindowHandle window_ = nullptr;
    bool class_registered_ = false;
    // The private heap: the blocks it has handed out.
    bool heap_created_ = false;
    std::mutex heap_mutex_;
    std::unordered_set<void*> heap_blocks_;
};

// Made by core start-up, deleted by core shut-down.
inline MainThreadBridge* GlobalMainThreadBridge = nullptr;

// Window messages that the bridge passes on as core messages, besides
// MSG_RESOLVER_DONE.
inline constexpr unsigned kFirstBridgedBlockMessage = 0x8700;
inline constexpr unsigned kLastBridgedBlockMessage = 0x871D;

}  // namespace velka
