#include "platform/startup/core_startup.h"

#include <new>

#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"
#include "core/memory/memory_monitor.h"
#include "core/messages/core_message_sink.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_queue_port.h"
#include "core/messages/queued_message_dialog.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "netbase/chain/deferred_delete_list.h"
#include "netbase/chain/deferred_delete_pool.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_event_pool.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/graphics/color_depth_info.h"
#include "platform/graphics/screen_info.h"
#include "encodings/tables/abstract_char_table_store.h"
#include "encodings/tables/char_table_store.h"
#include "platform/dialogs/queued_dialog_box.h"
#include "platform/input/input_router.h"
#include "platform/input/key_mouse_setup.h"
#include "platform/main_thread_bridge.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/socket_factory.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/memory_check_target.h"
#include "platform/startup/platform_encoding_settings.h"
#include "platform/startup/platform_start.h"
#include "platform/startup/startup_steps.h"
#include "platform/system/system_info.h"
#include "platform/timer.h"

namespace velka {

namespace {

constexpr int kPoolReserve = 100;

CoreMessageSink* GlobalCoreMessageSink = nullptr;

template <typename T>
void Make(T*& out) {
    if (!(out = new (std::nothrow) T())) ThrowStatus(kStatusOutOfMemory);
}

template <typename T>
void Destroy(T*& object) {
    delete object;
    object = nullptr;
}

void DestroyCharTableStore() {
    AbstractCharTableStore* store = GlobalCharTableStore();
    SetGlobalCharTableStore(nullptr);
    delete store;
}

// The screen's colour depth with the colours of the preferences; its
// palette goes into the screen's context. Without memory (or without
// preferences, a core started alone) the program goes on without it.
void MakeColorDepthInfo() {
    const PreferenceStore* prefs = GlobalPreferenceStore;
    if (!prefs) return;
    GlobalColorDepthInfo = new (std::nothrow)
        ColorDepthInfo(prefs->GetBackgroundColor(), prefs->GetLinkColor(), prefs->GetVisitedLinkColor());
    if (GlobalColorDepthInfo) (void)GlobalColorDepthInfo->SelectPalette(GlobalScreenInfo->GetDeviceContext());
}

}  // namespace

// The steps of subsystems not built yet keep their place as comments: each
// arrives with its manager.
void StartCore() {
    if (!GlobalPlatformFactory) ThrowStatus(kStatusFailed);
    // Hint-entry table, shared rectangle, security-dialog list, text
    // buffers and widget module arrive with their modules.
    CreatePendingSocketList();
    CreateDeferredDeleteList();
    if (!GlobalPendingSocketList || !GlobalDeferredDeleteList) ThrowStatus(kStatusOutOfMemory);
    RunStartSteps(StartupStage::kCoreUrlFilter);
    if (!GlobalScreenInfo) ThrowIfFailed(GlobalPlatformFactory->CreateScreenInfo(GlobalScreenInfo));
    Make(GlobalKeyMouseSetup);
    GlobalKeyMouseSetup->Init();
    // Input-method listener, widget painters and viewers table arrive with
    // their modules.

    // Main-thread bridge, then the queue that lives in its heap, then the
    // receiver of the queue's messages.
    ThrowIfFailed(GlobalPlatformFactory->CreateMainThreadBridge(GlobalMainThreadBridge));
    ThrowIfFailed(GlobalMainThreadBridge->Init());
    ThrowIfFailed(GlobalPlatformFactory->CreateMessageQueue(GlobalMessageQueue));
    GlobalMessageQueuePort = GlobalMessageQueue;
    Make(GlobalCoreMessageSink);
    GlobalMessageQueue->SetTarget(GlobalCoreMessageSink);

    // The namespace table, shared default elements, blank element style and
    // parser driver arrive with the document modules.
    RunStartSteps(StartupStage::kCoreDocumentModules);

    Make(GlobalResolverManager);
    Make(GlobalSocketFactory);
    Make(GlobalSocketAddressFactory);

    // The window-controller manager arrives with the browser windows.

    Make(GlobalDispatcher);
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.set_out_of_memory_flags = &MessageDispatcher::SetOutOfMemoryFlags;
    hooks.set_write_error_flag = &MessageDispatcher::SetWriteErrorFlag;
    ConnectMemoryCheckHooks();
    GlobalShowDialogBox = &ShowQueuedDialogBox;

    Make(GlobalInputRouter);
    ThrowIfFailed(GlobalInputRouter->Init());
    RunStartSteps(StartupStage::kCoreImageManager);

    if (!GlobalCharTableStore()) {
        CharTableStore* store = nullptr;
        ThrowIfFailed(GlobalPlatformFactory->CreateCharTableStore(store));
        SetGlobalCharTableStore(store);
    }

    RunStartSteps(StartupStage::kCoreWindowManager);
    RunStartSteps(StartupStage::kCoreUrlManager);
    // Line-break table and global history arrive with their modules.

    // The pools, the delayed-message pool before the queue that takes its
    // entries from it.
    Make(GlobalDelayedMessagePool);
    ThrowIfFailed(GlobalDelayedMessagePool->Init(kPoolReserve));
    Make(GlobalDeferredDeletePool);
    ThrowIfFailed(GlobalDeferredDeletePool->Init(kPoolReserve));
    Make(GlobalSocketEventPool);
    ThrowIfFailed(GlobalSocketEventPool->Init(kPoolReserve));
    // Typed-URL history: arrives with the history.
    Make(GlobalDelayedMessageQueue);
    Timer* timer = nullptr;
    ThrowIfFailed(GlobalPlatformFactory->CreateTimer(timer));
    GlobalDelayedMessageQueue->UseTimer(timer);

    RunStartSteps(StartupStage::kCorePeriodic);
    // The default element styles and the stylesheet manager arrive with the
    // style module.
    MakeColorDepthInfo();
    RunStartSteps(StartupStage::kCoreFontCache);
    // The DOM module and the script engine manager arrive with the script
    // modules.

    MemoryMonitor::Start();
}

void ShutDownCore() {
    RunShutDownSteps(StartupStage::kCoreUrlFilter);
    GlobalClosingFlag = 1;
    RunShutDownSteps(StartupStage::kCoreWindowManager);
    RunShutDownSteps(StartupStage::kCorePeriodic);
    RunShutDownSteps(StartupStage::kCoreUrlManager);
    // Connections still on the lists are not deleted.
    DestroyPendingSocketList();
    DestroyDeferredDeleteList();
    Destroy(GlobalColorDepthInfo);
    Destroy(GlobalDelayedMessageQueue);
    Destroy(GlobalDelayedMessagePool);
    Destroy(GlobalDeferredDeletePool);
    Destroy(GlobalSocketEventPool);
    RunShutDownSteps(StartupStage::kCoreDocumentModules);
    RunShutDownSteps(StartupStage::kCoreFontCache);
    RunShutDownSteps(StartupStage::kCoreImageManager);
    RunShutDownSteps(StartupStage::kSettings);
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.set_out_of_memory_flags = nullptr;
    hooks.set_write_error_flag = nullptr;
    GlobalShowDialogBox = nullptr;
    Destroy(GlobalInputRouter);
    Destroy(GlobalDispatcher);
    // A start that failed after the settings stage still has the bookmarks.
    DestroyBookmarkManager();
    // Records the clean exit in "velka.ini".
    Destroy(GlobalPreferenceStore);
    Destroy(GlobalLanguageTable);
    GetPreferenceHooks().make_language_table = nullptr;
    Destroy(GlobalMemoryManager);
    Destroy(GlobalResolverManager);
    Destroy(GlobalSocketFactory);
    Destroy(GlobalSocketAddressFactory);
    DestroyCharTableStore();
    Destroy(GlobalScreenInfo);
    Destroy(GlobalMessageQueue);
    Destroy(GlobalCoreMessageSink);
    Destroy(GlobalKeyMouseSetup);
    RemovePlatformEncodingSettings();
    Destroy(GlobalSystemInfo);
    Destroy(GlobalMainThreadBridge);
    DestroyFolderTable();
    MemoryMonitor::Stop();
    DisconnectMemoryCheckHooks();
}

}  // namespace velka
