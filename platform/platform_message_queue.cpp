/*
 * Keeps core messages in a linked list and delivers them on the thread that runs the hidden
 * window. Posting links a record and kicks, a kick posts at most one wake-up to the window, and
 * the window procedure then delivers one record and kicks again for the rest. Priority records
 * form the front of the list. The lock guards the list and the wake-up flag but is released before
 * a receiver runs.
 */
#include "platform/platform_message_queue.h"

#include <mutex>

#include "core/messages/core_message_sink.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/main_thread_bridge.h"
#include "platform/message_loop.h"
#include "platform/timer.h"

namespace velka {

namespace {

constexpr char16_t kMessageWindowClass[] = u"VKMESSAGEWINDOW";

// Input-related messages that go ahead of every ordinary one.
constexpr unsigned kPriorityMessages[] = {0x817A, 0x817B, 0x820F, 0x8210, 0x8773, 0x8774, 0x8775, 0x8778};

constexpr host::LResult kDialogWantsAllKeys = 0x80;

host::LResult MessageWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                host::LParam lparam) {
    switch (message) {
        case host::kWmGetDlgCode:
            return kDialogWantsAllKeys;
        case host::kWmTimer:
            FireTimerById(static_cast<unsigned>(wparam));
            return 0;
        case WM_QUEUE_WAKEUP:
            // The pointer is stored only after the window has been created, so it is tested before
            // use.
            if (auto* queue = reinterpret_cast<PlatformMessageQueue*>(host::GetWindowUserData(window)))
                queue->DispatchOne(true);
            return 0;
        default:
            return host::DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

// The constructor runs in memory from the bridge, which is why deletion has its own operator
// below.
PlatformMessageQueue* PlatformMessageQueue::Allocate(MainThreadBridge* bridge) {
    void* memory = bridge ? bridge->Allocate(sizeof(PlatformMessageQueue)) : nullptr;
    return memory ? new (memory) PlatformMessageQueue(bridge) : nullptr;
}

PlatformMessageQueue::~PlatformMessageQueue() {
    if (GlobalMessageQueuePort == this) GlobalMessageQueuePort = nullptr;
    if (window_) {
        host::DestroyWindow(window_);
        if (GlobalMessageWindowHandle == window_) GlobalMessageWindowHandle = nullptr;
    }
    if (class_registered_) host::UnregisterWindowClass(kMessageWindowClass);
    // The records came from the bridge's heap, so the bridge must still exist here.
    while (QueuedMessage* record = first_) {
        first_ = record->next;
        bridge_->Free(record);
    }
}

// A destroying delete has to run the destructor itself. The bridge is read first because the
// member is gone once the destructor has run.
void PlatformMessageQueue::operator delete(PlatformMessageQueue* queue, std::destroying_delete_t) {
    MainThreadBridge* bridge = queue->bridge_;
    queue->~PlatformMessageQueue();
    bridge->Free(queue);
}

int PlatformMessageQueue::CreateMessageWindow() {
    if (window_) return -1;
    host::WindowClass window_class{0, &MessageWindowProc, kMessageWindowClass};
    class_registered_ = host::RegisterWindowClass(window_class);
    window_ = host::CreateWindow(0, kMessageWindowClass, u"", host::kWsPopup, 0, 0, 0, 0, nullptr, nullptr);
    if (!window_) {
        // Undoes the registration and clears the flag, so the destructor doesn't unregister the
        // class a second time.
        if (class_registered_) host::UnregisterWindowClass(kMessageWindowClass);
        class_registered_ = false;
        return -2;
    }
    host::SetWindowUserData(window_, reinterpret_cast<host::LParam>(this));
    GlobalMessageWindowHandle = window_;
    return 0;
}

bool PlatformMessageQueue::IsPriorityMessage(unsigned message) {
    for (unsigned id : kPriorityMessages)
        if (id == message) return true;
    return false;
}

// With P1, O1, O2 queued, a priority P2 gives P1, P2, O1, O2, while an ordinary O3 goes to the
// end.
int PlatformMessageQueue::PostMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                      std::intptr_t second) {
    std::lock_guard guard(lock_);
    auto* record = static_cast<QueuedMessage*>(bridge_->Allocate(sizeof(QueuedMessage)));
    if (!record) return -2;
    *record = {nullptr, message, dispatcher, first, second, IsPriorityMessage(message) ? 1 : 0};
    if (record->priority) {
        // Before the first ordinary record: priority records keep their own
        // order and go ahead of all ordinary ones.
        QueuedMessage** link = &first_;
        while (*link && (*link)->priority) link = &(*link)->next;
        record->next = *link;
        *link = record;
        // The tail moves only if no ordinary record follows; otherwise the old tail is still the
        // last one.
        if (!record->next) last_ = record;
    } else {
        if (last_)
            last_->next = record;
        else
            first_ = record;
        last_ = record;
    }
    KickLocked();
    return 0;
}

void PlatformMessageQueue::Kick() {
    std::lock_guard guard(lock_);
    KickLocked();
}

// The caller holds the lock. The flag is set only when the post succeeded, so after a failure a
// later kick tries again.
void PlatformMessageQueue::KickLocked() {
    if (!first_ || wakeup_posted_) return;
    host::Message waiting;
    // The peek leaves the window message in place. A priority record at the front skips this test.
    if (!first_->priority && host::PeekMessage(waiting, nullptr, 0, 0, false)) return;  // kicked again after it
    if (window_ && host::PostMessage(window_, WM_QUEUE_WAKEUP, 0, 0)) wakeup_posted_ = 1;
}

bool PlatformMessageQueue::HasWaitingMessage() {
    std::lock_guard guard(lock_);
    return first_ != nullptr;
}

void PlatformMessageQueue::DispatchOne(bool kick_again) {
    QueuedMessage* record;
    {
        std::lock_guard guard(lock_);
        // Cleared before delivery, so a message posted by the receiver can ask for a new wake-up.
        wakeup_posted_ = 0;
        record = first_;
        if (record) {
            // Unlinked before the receiver runs, so a nested delivery takes the next record and
            // not this one again.
            first_ = record->next;
            if (!first_) last_ = nullptr;
        }
    }
    // The lock is not held while the receiver runs, so that it may post.
    if (record) {
        if (target_) target_->DispatchPlatformMessage(record->message, record->dispatcher, record->first, record->second);
        bridge_->Free(record);
    }
    if (kick_again) Kick();
}

// Records posted by receivers meanwhile are delivered too. No kick is needed, since the loop
// itself takes what is left.
void PlatformMessageQueue::DispatchAll() {
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (!first_) return;
        }
        DispatchOne(false);
    }
}

void PlatformMessageQueue::SetTarget(CoreMessageSink* target) {
    target_ = target;
}

int PlatformMessageQueue::Run() {
    return RunMessageLoop(this, nullptr);
}

void PlatformMessageQueue::AddModal(void* object) {
    modal_set_.insert(object);
}

void PlatformMessageQueue::RemoveModal(void* object) {
    modal_set_.erase(object);
}

bool PlatformMessageQueue::IsModal(void* object) const {
    return modal_set_.count(object) != 0;
}

}  // namespace velka
