#pragma once

#include <cstddef>
#include <cstdint>

namespace velka {

class ScriptGlobalContext;
class ScriptObject;

// The program's one script engine: starts it on first use, keeps its heap
// near the script memory limit (and under a hard ceiling well above it),
// asks for collections, protects engine objects that host code holds, and
// shows script errors in the window of the runtime's document. Made at
// start-up, it fills the script entries of the memory hooks while it lives.
class ScriptEngineManager {
public:
    ScriptEngineManager();
    // Shuts the engine down when it runs.
    virtual ~ScriptEngineManager();
    ScriptEngineManager(const ScriptEngineManager&) = delete;
    ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

    // Queues a message dialog with the message and the origin text on the
    // dispatcher of the window of the runtime's document; nothing for a
    // runtime that is null, disabled or without a document.
    virtual void ReportScriptError(ScriptGlobalContext* runtime, const char16_t* message,
                                   const char16_t* origin);

    // The memory monitor's check: over the limit a collection runs now, and
    // when the heap stays over it the documents' caches give up a third of
    // their memory. The limit's negative answer (none configured) is
    // answered unchanged, else 0.
    int CheckMemory();
    // Not forced: a collection when the heap passed its threshold (unless a
    // delayed one is on its way). Forced: now (delay 0), after that many
    // milliseconds through MSG_SCRIPT_COLLECT, or, with -1, the delayed
    // message arrived: now when one was scheduled.
    void RequestCollection(bool force, int delay);
    // Protection from collection; Protect answers false when it failed.
    [[nodiscard]] bool Protect(ScriptObject* object);
    void Unprotect(ScriptObject* object);
    // Bytes the engine's heap holds; 0 without an engine.
    [[nodiscard]] std::size_t GetHeapBytes() const;

private:
    bool checking_ = false;
    bool collection_scheduled_ = false;
};

// From start-up to shut-down.
inline ScriptEngineManager* GlobalScriptEngineManager = nullptr;

// Starts the engine when it does not run: the engine, the error reporter
// for running contexts, the heap's ceiling and the browser object's
// functions. 0, or the failing status (the next call tries again).
[[nodiscard]] int EnsureScriptEngine();
[[nodiscard]] bool ScriptEngineRuns();

// Posts MSG_SCRIPT_COLLECT to the global dispatcher (first parameter 1 when
// delayed). 0, or -2 when it could not be posted.
[[nodiscard]] int PostScriptCollect(int delay_ms);

// Bytes the script heap should stay under: the document-memory limit with
// automatic RAM cache sizing, else the "ECMAScript" size of section "Cache"
// in kilobytes (200 without a preference store); -1 when that is 0.
[[nodiscard]] std::int64_t GetScriptMemoryLimit();
// The collection limit: the larger of 512000 and the configured limit.
[[nodiscard]] std::int64_t EffectiveScriptMemoryLimit(std::int64_t limit);
// The heap's hard ceiling for a limit: 64 times the collection limit, at
// least 32 MB; a page's real data fits far below it, a script that
// allocates without end fails there as out of memory.
[[nodiscard]] std::size_t ScriptHeapCeiling(std::int64_t limit);

}  // namespace velka
