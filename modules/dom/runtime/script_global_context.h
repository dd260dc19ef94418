#pragma once

#include <cstdint>

namespace velka {

class CompiledProgram;
class ExecutionContext;
class HostObject;
class ScriptObject;
class TopLevelDocument;
struct SourceSegment;
struct SyntaxErrorReport;

// One script runtime: a global object in the engine and the keep-alive
// object that holds the runtime's objects as long as scripts or the host
// can reach them. Once Create has made the keep-alive object, the runtime
// belongs to it: the collector deletes both when nothing reaches the
// keep-alive object any more (after Close dropped its protection).
class ScriptGlobalContext {
public:
    // Indexes of engine-object properties that hold the runtime together.
    static constexpr uint32_t kGlobalObjectIndex = 0x10000;  // in the keep-alive object
    static constexpr uint32_t kKeepAliveIndex = 0x10001;     // in every engine object of the runtime
    static constexpr uint32_t kFirstKeptIndex = 0x1000C;     // objects kept on behalf of the host

    ScriptGlobalContext() = default;
    ScriptGlobalContext(const ScriptGlobalContext&) = delete;
    ScriptGlobalContext& operator=(const ScriptGlobalContext&) = delete;
    // Asks for a collection (when one is due): the runtime's objects may be
    // garbage now.
    virtual ~ScriptGlobalContext();

    // Starts the engine when needed and makes the global object (class
    // "Global" without a window host object, else the class name, and the
    // window bound to the global object), the keep-alive object and their
    // links. The window and its class name come together or not at all
    // (-1). 0, -1, -2, or the engine's failing status.
    [[nodiscard]] int Create(HostObject* window, const char* class_name);
    // Marks the global object closed and lets the collector take the
    // runtime once nothing reaches it (a collection follows in 500 ms).
    void Close();

    // Compiles source pieces for this runtime: as a function body (return
    // allowed at the top level) with function_body, keeping the completion
    // value with completion. The origin name "inline", "linked" or
    // "generated" numbers the scripts of that origin (1, 2, ...); other
    // names get 0, no name counts as "unknown". A runtime that is not ready
    // answers 0 without a program; else 0 and the program, -1 with the
    // syntax error in the report, or -2.
    [[nodiscard]] int Compile(const SourceSegment* pieces, int32_t piece_count, bool function_body,
                              SyntaxErrorReport* report, CompiledProgram** program, const char16_t* origin_address,
                              const char16_t* origin_name, bool completion);
    // A function of the body and parameter names in the global scope with
    // the scope objects inside it (the last innermost); -1 and null when
    // the runtime is not ready or the body does not compile.
    [[nodiscard]] int CompileFunction(const char16_t* body, int32_t length, int32_t parameter_count,
                                      const char16_t* const* parameters, SyntaxErrorReport* report,
                                      ScriptObject** function, ScriptObject* const* scopes = nullptr,
                                      int32_t scope_count = 0);
    // A context that runs in this runtime (with the this object when one is
    // given); null when the runtime is not ready or memory ran out.
    [[nodiscard]] ExecutionContext* CreateExecutionContext(ScriptObject* this_object);

    // Keeps the host object's engine object alive as long as the runtime
    // (one index each, never reused). 0 (also when not bound), -2.
    [[nodiscard]] int KeepAlive(HostObject* host);

    HostObject* keep_alive = nullptr;
    uint32_t next_keep_alive_index = kFirstKeptIndex;
    int32_t ready = 0;
    int32_t enabled = 1;
    ScriptObject* global_object = nullptr;
    // The document this runtime serves, or null.
    TopLevelDocument* document = nullptr;
    // Same-origin tests pass for a trusted runtime.
    int32_t trusted = 0;
    // Sequence numbers of the scripts compiled per origin name.
    int32_t inline_count = 0;
    int32_t linked_count = 0;
    int32_t generated_count = 0;
};

}  // namespace velka
