/*
 * Controls the life of the script engine and its memory policy. EnsureScriptEngine starts the
 * engine and sets GlobalEngineRuns, which the collection, protection and heap size methods test,
 * so they do nothing before the start or after the shutdown. The memory monitor reaches
 * CheckMemory and RequestCollection through hooks that the constructor installs. Errors of running
 * contexts travel from the engine's reporter through ReportScriptError to the dispatcher of the
 * document's window.
 */
#include "dom/runtime/script_engine_manager.h"

#include <algorithm>
#include <string>

#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/queued_message_dialog.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "dom/runtime/browser_object_functions.h"
#include "dom/runtime/native_function_registry.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_error_reporter.h"
#include "ecmascript/embedding/engine_collection.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr std::int64_t kSmallestScriptMemoryLimit = 512000;
constexpr std::int64_t kDefaultScriptKilobytes = 200;
constexpr std::int64_t kCeilingPerLimit = 64;
constexpr std::size_t kSmallestHeapCeiling = std::size_t{32} * 1024 * 1024;
constexpr char16_t kUnknownOrigin[] = u"Script of unknown origin";

bool GlobalEngineRuns = false;

// Runs at engine start and again on each memory check, so a changed cache preference reaches the
// engine without a restart.
void ApplyHeapCeiling() {
    EsControlRequest request{
        kEsControlHeapCeiling,
        HostValue::Number(static_cast<double>(ScriptHeapCeiling(GetScriptMemoryLimit())))};
    (void)EsControl(&request);
}

// The address of the runtime's document, or the empty text when it has none.
std::u16string DocumentAddress(const ScriptGlobalContext* runtime) {
    if (!runtime->document || runtime->document->Url().IsEmpty()) return {};
    // A thrown int counts as having no address. An allocation failure of the string is not caught
    // here and passes to ReportRunningContextError, which handles it.
    try {
        const char16_t* name = runtime->document->Url().Record()->Name().GetUniName(kUrlNameMaskedPassword);
        return name ? name : u"";
    } catch (int) {
        return {};
    }
}

// The engine's messages of a running context (uncaught exceptions, stack
// overflow) for the runtime it runs for.
void ReportRunningContextError(const char16_t* message, uint32_t length, void* runtime_word) {
    auto* runtime = static_cast<ScriptGlobalContext*>(runtime_word);
    if (!runtime || !runtime->enabled || !GlobalScriptEngineManager) return;
    try {
        // The message comes with a length, so it is copied to gain the terminator that
        // ReportScriptError relies on.
        std::u16string text(message, length);
        std::u16string origin = DocumentAddress(runtime);
        GlobalScriptEngineManager->ReportScriptError(runtime, text.c_str(),
                                                     origin.empty() ? kUnknownOrigin : origin.c_str());
    } catch (const std::bad_alloc&) {
        // Handled here so that the exception does not unwind into the engine that called this
        // reporter.
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

}  // namespace

ScriptEngineManager::ScriptEngineManager() {
    GlobalScriptEngineManager = this;
    MemoryHooks& hooks = GetMemoryHooks();
    // The hooks are plain functions without captures, so they find the manager through the global
    // pointer and test it on each call.
    hooks.script_request_collection = [](int force, int delay) {
        if (GlobalScriptEngineManager) GlobalScriptEngineManager->RequestCollection(force != 0, delay);
    };
    hooks.script_check_memory = [] {
        if (GlobalScriptEngineManager) (void)GlobalScriptEngineManager->CheckMemory();
    };
}

ScriptEngineManager::~ScriptEngineManager() {
    MemoryHooks& hooks = GetMemoryHooks();
    // The hooks go first, so nothing in the teardown below can come back in through them.
    hooks.script_request_collection = nullptr;
    hooks.script_check_memory = nullptr;
    if (GlobalEngineRuns) {
        // The runtimes the final collection deletes find no engine to ask.
        GlobalEngineRuns = false;
        SetContextErrorReporter(nullptr);
        EsShutdownEngine();
    }
    ClearNativeFunctions();
    // Cleared last, because destructors of runtimes deleted during the shutdown still call
    // RequestCollection through this pointer.
    if (GlobalScriptEngineManager == this) GlobalScriptEngineManager = nullptr;
}

void ScriptEngineManager::ReportScriptError(ScriptGlobalContext* runtime, const char16_t* message,
                                            const char16_t* origin) {
    if (!runtime || !runtime->enabled || !runtime->document) return;
    MessageDispatcher* dispatcher = runtime->document->GetMessageDispatcher();
    if (!dispatcher) return;
    (void)dispatcher->QueueMessageDialog(QueuedMessageDialog::kMessage, origin ? origin : u"",
                                         message ? message : u"", 0, 0);
}

int ScriptEngineManager::CheckMemory() {
    if (!GlobalEngineRuns || checking_) return 0;
    // A collection or cache purge below may lead back here through the memory hook; the flag makes
    // such a nested check answer 0 at once.
    checking_ = true;
    ApplyHeapCeiling();
    std::int64_t limit = GetScriptMemoryLimit();
    if (limit >= 0) {
        const auto bound = static_cast<std::size_t>(EffectiveScriptMemoryLimit(limit));
        if (GetHeapBytes() > bound) {
            RequestCollection(true, 0);
            // The heap is measured again because the collection alone may have been enough; caches
            // are purged only if it was not.
            if (GetHeapBytes() > bound && GlobalMemoryManager) {
                (void)GlobalMemoryManager->PurgeCache(GlobalMemoryManager->DocumentMemory() / 3);
            }
        }
    }
    checking_ = false;
    return limit < 0 ? static_cast<int>(limit) : 0;
}

void ScriptEngineManager::RequestCollection(bool force, int delay) {
    if (!GlobalEngineRuns) return;
    if (!force) {
        if (!collection_scheduled_) {
            EsControlRequest request{kEsControlCollectIfDue, {}};
            (void)EsControl(&request);
        }
    } else if (delay == 0) {
        (void)EsForceCollection();
        // An immediate collection also serves a delayed one on its way: its message later arrives
        // with a negative delay, finds the flag clear and does nothing.
        collection_scheduled_ = false;
    } else if (delay > 0) {
        collection_scheduled_ = true;
        // Without a message on its way the flag must not stay set, or unforced requests would go
        // on being skipped.
        if (PostScriptCollect(delay) < 0) collection_scheduled_ = false;
    } else if (collection_scheduled_) {
        (void)EsForceCollection();
        collection_scheduled_ = false;
    }
}

bool ScriptEngineManager::Protect(ScriptObject* object) {
    EsControlRequest request{kEsControlProtect, HostValue::Object(object)};
    return GlobalEngineRuns && EsControl(&request) != 0;
}

void ScriptEngineManager::Unprotect(ScriptObject* object) {
    if (!GlobalEngineRuns) return;
    EsControlRequest request{kEsControlUnprotect, HostValue::Object(object)};
    (void)EsControl(&request);
}

std::size_t ScriptEngineManager::GetHeapBytes() const {
    if (!GlobalEngineRuns) return 0;
    // The engine writes its answer into the request's own value, which is read back as a number.
    EsControlRequest request{kEsControlHeapBytes, {}};
    (void)EsControl(&request);
    return static_cast<std::size_t>(request.value.payload.number);
}

int EnsureScriptEngine() {
    if (GlobalEngineRuns) return 0;
    if (int status = EsInitEngine(); status < 0) return status;
    if (int status = RegisterBrowserObjectFunctions(); status < 0) {
        // Rows appended before the failure must go, or the next attempt would register them a
        // second time.
        ClearNativeFunctions();
        EsShutdownEngine();
        return status;
    }
    GlobalEngineRuns = true;
    SetContextErrorReporter(ReportRunningContextError);
    ApplyHeapCeiling();
    return 0;
}

bool ScriptEngineRuns() {
    return GlobalEngineRuns;
}

int PostScriptCollect(int delay_ms) {
    if (!GlobalDispatcher) return kStatusOutOfMemory;
    int posted = GlobalDispatcher->PostDelayedMessage(MSG_SCRIPT_COLLECT, delay_ms != 0 ? 1 : 0, 0, delay_ms);
    return posted ? 0 : kStatusOutOfMemory;
}

// A preference of 200 gives 204800 bytes, and 0 gives -1, which switches the limit off. With
// automatic sizing and no memory manager the answer is 0, which is not negative, so CheckMemory
// still applies the smallest limit.
std::int64_t GetScriptMemoryLimit() {
    if (ReadCachePreference(CachePreference::kAutomaticRamCache)) {
        return GlobalMemoryManager ? GlobalMemoryManager->DocumentLimit() : 0;
    }
    std::int64_t kilobytes = GlobalPreferenceStore ? GlobalPreferenceStore->GetCachePrefs().script_memory
                                                   : kDefaultScriptKilobytes;
    return kilobytes == 0 ? -1 : kilobytes * 1024;
}

// A limit of 204800 is raised to 512000. A negative limit would be raised too, which is why
// CheckMemory tests the sign before it calls this.
std::int64_t EffectiveScriptMemoryLimit(std::int64_t limit) {
    return std::max(kSmallestScriptMemoryLimit, limit);
}

// For a limit of 204800 the product is 512000 * 64 = 32768000, below the floor of 33554432, so the
// floor wins. The product takes over above a limit of 524288 bytes; 1048576 gives 64 MB.
std::size_t ScriptHeapCeiling(std::int64_t limit) {
    const auto scaled = static_cast<std::size_t>(EffectiveScriptMemoryLimit(limit) * kCeilingPerLimit);
    return std::max(kSmallestHeapCeiling, scaled);
}

}  // namespace velka
