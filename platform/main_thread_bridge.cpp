/*
 * Moves messages from worker threads to the core dispatcher and hands out zeroed memory under a
 * lock. PostToMainThread posts to a window whose procedure runs on the thread that called Init,
 * and that procedure posts the message again to GlobalDispatcher. Until Init has run, Allocate
 * answers null and PostToMainThread -1.
 */
#include "platform/main_thread_bridge.h"

#include <cstdlib>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace velka {

namespace {

constexpr char16_t kBridgeClassName[] = u"VKMAINTHREAD";

host::LResult BridgeWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                               host::LParam lparam) {
    // Both ends belong to the range, so 0x871D is still passed on.
    bool bridged =
        message == MSG_RESOLVER_DONE || (message >= kFirstBridgedBlockMessage && message <= kLastBridgedBlockMessage);
    if (!bridged) return host::DefWindowProc(window, message, wparam, lparam);
    // A message that arrives after core shut-down has nobody to go to.
    if (GlobalDispatcher) GlobalDispatcher->PostMessage(message, wparam, lparam);
    return 0;
}

}  // namespace

MainThreadBridge::~MainThreadBridge() {
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    if (window_) host::DestroyWindow(window_);
    if (class_registered_) host::UnregisterWindowClass(kBridgeClassName);
    std::lock_guard lock(heap_mutex_);
    for (void* block : heap_blocks_) std::free(block);
    heap_blocks_.clear();
}

int MainThreadBridge::Init() {
    heap_created_ = true;
    host::WindowClass window_class{0, &BridgeWindowProc, kBridgeClassName};
    if (!host::RegisterWindowClass(window_class)) return -1;
    class_registered_ = true;
    window_ = host::CreateWindow(0, kBridgeClassName, u"", host::kWsPopup, 0, 0, 0, 0, nullptr, nullptr);
    if (!window_) {
        // Undoes the steps above, so that Allocate answers null again and the destructor does not
        // unregister the class a second time.
        heap_created_ = false;
        host::UnregisterWindowClass(kBridgeClassName);
        class_registered_ = false;
        return -2;
    }
    return 0;
}

void* MainThreadBridge::Allocate(std::size_t size) {
    std::lock_guard lock(heap_mutex_);
    if (!heap_created_) return nullptr;
    // A size of 0 becomes 1, so that null means only failure.
    void* block = std::calloc(1, size ? size : 1);
    if (block) heap_blocks_.insert(block);
    return block;
}

void MainThreadBridge::Free(void* block) {
    if (!block) return;
    std::lock_guard lock(heap_mutex_);
    // A pointer that is not in the set is ignored rather than passed to std::free.
    if (heap_blocks_.erase(block)) std::free(block);
}

int MainThreadBridge::PostToMainThread(unsigned message, host::WParam wparam, host::LParam lparam) {
    return window_ && host::PostMessage(window_, message, wparam, lparam) ? 0 : -1;
}

}  // namespace velka
