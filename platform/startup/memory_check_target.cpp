/*
 * Connects the core memory monitor to the global message dispatcher through function pointers in
 * the memory hooks. Subscribing creates one heap-allocated target that forwards its messages to
 * the monitor, and unsubscribing removes and deletes it.
 */
#include "platform/startup/memory_check_target.h"

#include <new>

#include "core/memory/memory_hooks.h"
#include "core/memory/memory_monitor.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"

namespace velka {

namespace {

// Owned here from a successful subscription until UnsubscribeMemoryCheck deletes it.
MemoryCheckTarget* GlobalSubscribedTarget = nullptr;

int SubscribeMemoryCheck(MemoryMonitor* monitor) {
    if (!GlobalDispatcher) return kStatusWrongState;
    auto* target = new (std::nothrow) MemoryCheckTarget(monitor);
    if (!target) return kStatusOutOfMemory;
    // The target is recorded only once the dispatcher has accepted it; a refused one is deleted
    // here.
    if (int status = GlobalDispatcher->Subscribe(target, MSG_MEMORY_CHECK, 0); status < 0) {
        delete target;
        return status;
    }
    GlobalSubscribedTarget = target;
    return kStatusOk;
}

void UnsubscribeMemoryCheck(MemoryMonitor*) {
    if (!GlobalSubscribedTarget) return;
    // The dispatcher must let go of the target before it is deleted, or it would keep a dangling
    // pointer.
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(GlobalSubscribedTarget);
    delete GlobalSubscribedTarget;
    GlobalSubscribedTarget = nullptr;
}

int PostMemoryCheck(std::uint32_t delay_ms) {
    // Without a dispatcher nothing is posted.
    if (!GlobalDispatcher) return 0;
    return GlobalDispatcher->PostDelayedMessage(MSG_MEMORY_CHECK, 0, 0, static_cast<int>(delay_ms));
}

}  // namespace

int MemoryCheckTarget::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    return monitor_->OnMessage(message, first, second);
}

void ConnectMemoryCheckHooks() {
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.subscribe_memory_check = &SubscribeMemoryCheck;
    hooks.unsubscribe_memory_check = &UnsubscribeMemoryCheck;
    hooks.post_memory_check = &PostMemoryCheck;
}

void DisconnectMemoryCheckHooks() {
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.subscribe_memory_check = nullptr;
    hooks.unsubscribe_memory_check = nullptr;
    hooks.post_memory_check = nullptr;
}

}  // namespace velka
