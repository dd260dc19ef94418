#pragma once

#include <cstdint>
#include <new>
#include <unordered_set>

#include "core/messages/message_queue_port.h"
#include "platform/host/host_types.h"
#include "platform/host/recursive_lock.h"

namespace velka {

class CoreMessageSink;
class FocusTarget;
class MainThreadBridge;

// One pending core message.
struct QueuedMessage {
    QueuedMessage* next;
    unsigned message;
    void* dispatcher;
    std::uintptr_t first;
    std::intptr_t second;
    int priority;
};

// The hidden window's wake-up message.
inline constexpr unsigned WM_QUEUE_WAKEUP = 0x91A9;

// The queue of core messages and the hidden window "VKMESSAGEWINDOW" through
// which it wakes the main thread; all platform timers run on that window too.
// Core messages are handed out one per wake-up, and an ordinary message is
// not woken for while window messages wait, so input and painting go first.
// The object and its records live in the main-thread bridge's private heap.
class PlatformMessageQueue : public MessageQueuePort {
public:
    // Allocates the queue in the bridge's heap and constructs it (the first
    // step; CreateMessageWindow is the second). Null when there is no bridge
    // or no memory.
    static PlatformMessageQueue* Allocate(MainThreadBridge* bridge);
    // Destroys the hidden window and unregisters its class; records still
    // queued are not delivered.
    ~PlatformMessageQueue() override;
    // Gives the memory back to the bridge's heap.
    void operator delete(PlatformMessageQueue* queue, std::destroying_delete_t);

    // RunMessageLoop without a modal object; 0 when the quit message came.
    virtual int Run();
    // 0, or -2 when no record could be had. Main thread only.
    [[nodiscard]] int PostMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                  std::intptr_t second) override;
    // Delivers records until none is left.
    virtual void DispatchAll();
    virtual void SetTarget(CoreMessageSink* target);

    // 0, -1 when the window exists already, -2 when making it failed.
    [[nodiscard]] int CreateMessageWindow();
    // Under the lock: posts the wake-up message when there is work for it.
    void Kick();
    // Whether a core message waits to be delivered.
    bool HasWaitingMessage();
    // Delivers the first record; kicks again afterwards when asked.
    void DispatchOne(bool kick_again);

    // The objects whose nested loop still runs.
    void AddModal(void* object);
    void RemoveModal(void* object);
    bool IsModal(void* object) const;

    static bool IsPriorityMessage(unsigned message);

    // Scroll-bar messages of a view and application commands, as user actions.
    static void OnHorizontalScroll(int code, FocusTarget* target);
    static void OnVerticalScroll(int code, FocusTarget* target);
    // 1 when the command was one of ours and was handed to the input router.
    static int OnAppCommand(host::LParam lparam);

    host::RecursiveLock& lock() { return lock_; }
    host::WindowHandle GetWindow() const { return window_; }

private:
    explicit PlatformMessageQueue(MainThreadBridge* bridge) : bridge_(bridge) {}
    void KickLocked();

    MainThreadBridge* bridge_;
    std::unordered_set<void*> modal_set_;
    int wakeup_posted_ = 0;
    QueuedMessage* first_ = nullptr;
    QueuedMessage* last_ = nullptr;
    CoreMessageSink* target_ = nullptr;
    host::RecursiveLock lock_;
    host::WindowHandle window_ = nullptr;
    bool class_registered_ = false;
};

// Made by core start-up, deleted by core shut-down.
inline PlatformMessageQueue* GlobalMessageQueue = nullptr;
// The system's handle of "VKMESSAGEWINDOW".
inline host::WindowHandle GlobalMessageWindowHandle = nullptr;

}  // namespace velka
