#include "platform/startup/core_startup.h"

#include "core/messages/core_message_sink.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/platform_start.h"
#include "platform/system/system_info.h"

namespace velka {

namespace {
CoreMessageSink* GlobalCoreMessageSink = nullptr;
}  // namespace

void StartCore() {
    if (!GlobalPlatformFactory) ThrowStatus(kStatusFailed);
    ThrowIfFailed(GlobalPlatformFactory->CreateMainThreadBridge(GlobalMainThreadBridge));
    ThrowIfFailed(GlobalMainThreadBridge->Init());
    ThrowIfFailed(GlobalPlatformFactory->CreateMessageQueue(GlobalMessageQueue));
    GlobalCoreMessageSink = new (std::nothrow) CoreMessageSink();
    if (!GlobalCoreMessageSink) ThrowStatus(kStatusOutOfMemory);
    GlobalMessageQueue->SetTarget(GlobalCoreMessageSink);
    GlobalDispatcher = new (std::nothrow) MessageDispatcher();
    if (!GlobalDispatcher) ThrowStatus(kStatusOutOfMemory);
}

void ShutDownCore() {
    ClosingFlag = 1;
    delete GlobalDispatcher;
    GlobalDispatcher = nullptr;
    delete GlobalMessageQueue;
    GlobalMessageQueue = nullptr;
    delete GlobalCoreMessageSink;
    GlobalCoreMessageSink = nullptr;
    delete GlobalSystemInfo;
    GlobalSystemInfo = nullptr;
    delete GlobalMainThreadBridge;
    GlobalMainThreadBridge = nullptr;
}

}  // namespace velka
