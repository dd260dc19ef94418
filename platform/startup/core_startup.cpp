#include "platform/startup/core_startup.h"

#include "core/memory/memory_hooks.h"
#include "core/messages/core_message_sink.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/platform_start.h"
#include "platform/system/system_info.h"

namespace velka {

namespace {

constexpr int kPoolReserve = 100;

CoreMessageSink* GlobalCoreMessageSink = nullptr;

template <typename T>
T* Make() {
    return new (std::nothrow) T();
}

template <typename T>
void Destroy(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

void StartCore() {
    if (!GlobalPlatformFactory) ThrowStatus(kStatusFailed);
    // Main-thread bridge, then the queue that lives in its heap, then the
    // receiver of the queue's messages.
    ThrowIfFailed(GlobalPlatformFactory->CreateMainThreadBridge(GlobalMainThreadBridge));
    ThrowIfFailed(GlobalMainThreadBridge->Init());
    ThrowIfFailed(GlobalPlatformFactory->CreateMessageQueue(GlobalMessageQueue));
    if (!(GlobalCoreMessageSink = Make<CoreMessageSink>())) ThrowStatus(kStatusOutOfMemory);
    GlobalMessageQueue->SetTarget(GlobalCoreMessageSink);

    if (!(GlobalDispatcher = Make<MessageDispatcher>())) ThrowStatus(kStatusOutOfMemory);
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.set_out_of_memory_flags = &MessageDispatcher::SetOutOfMemoryFlags;
    hooks.set_write_error_flag = &MessageDispatcher::SetWriteErrorFlag;

    // The pool before the queue that takes its entries from it.
    if (!(GlobalDelayedMessagePool = Make<DelayedMessagePool>())) ThrowStatus(kStatusOutOfMemory);
    GlobalDelayedMessagePool->Init(kPoolReserve);
    if (!(GlobalDelayedMessageQueue = Make<DelayedMessageQueue>())) ThrowStatus(kStatusOutOfMemory);
    ThrowIfFailed(GlobalDelayedMessageQueue->StartTimer());
}

void ShutDownCore() {
    ClosingFlag = 1;
    Destroy(GlobalDelayedMessageQueue);
    Destroy(GlobalDelayedMessagePool);
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.set_out_of_memory_flags = nullptr;
    hooks.set_write_error_flag = nullptr;
    Destroy(GlobalDispatcher);
    Destroy(GlobalMessageQueue);
    Destroy(GlobalCoreMessageSink);
    Destroy(GlobalSystemInfo);
    Destroy(GlobalMainThreadBridge);
}

}  // namespace velka
