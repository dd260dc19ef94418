/*
 * Sets up, uses and closes one runtime, whose lifetime is tied to the collector by a protected
 * keeper object. Create has to succeed before compiling or making contexts, which test ready and
 * global_object. Close frees nothing itself: it lifts the keeper's protection and asks for a
 * delayed collection, and when the sweep deletes the keeper, RuntimeKeepAlive deletes this object
 * too.
 */
#include "dom/runtime/script_global_context.h"

#include <new>
#include <string_view>

#include "dom/host/host_object.h"
#include "dom/runtime/runtime_keep_alive.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/script/vbscript_rewriter.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/property_interface.h"

namespace velka {

namespace {

// A closed runtime's objects are collected this long after the close.
constexpr int kCloseCollectionDelayMs = 500;

bool SetProtection(ScriptObject* object, bool on) {
    EsControlRequest request{on ? kEsControlProtect : kEsControlUnprotect, HostValue::Object(object)};
    return EsControl(&request) != 0;
}

}  // namespace

ScriptGlobalContext::~ScriptGlobalContext() {
    if (GlobalScriptEngineManager) GlobalScriptEngineManager->RequestCollection(false, 0);
}

int ScriptGlobalContext::Create(HostObject* window, const char* class_name) {
    // A window and a class name come together or not at all; with neither, the global object gets
    // the class name "Global".
    if ((window == nullptr) != (class_name == nullptr)) return -1;
    if (int status = EnsureScriptEngine(); status < 0) return status;
    RegisterVbScriptRewriter();
    global_object = EsCreateGlobalObject(class_name ? class_name : "Global");
    if (!global_object) return -2;

    auto* keeper = new (std::nothrow) RuntimeKeepAlive;
    if (!keeper) return -2;
    // Nothing refers to the new keeper yet, so without protection the next collection could sweep
    // it.
    if (keeper->Bind(this, EsGetStandardPrototype(global_object, kObjectPrototype), "reaper", true) < 0 ||
        !SetProtection(keeper->EngineObject(), true)) {
        delete keeper;
        return -2;
    }
    // Set only after binding and protection succeeded, so deleting the keeper above does not
    // delete the runtime under its caller. Later failures go through Close instead.
    keeper->SetOwner(this);
    keep_alive = keeper;

    if (keeper->PutEngineIndexObject(kGlobalObjectIndex, global_object) == IndexPutAnswer::kNoMemory) {
        // The keeper does not hold the global object after a failed put, so the pointer is cleared
        // to stop Close from writing a property to it.
        global_object = nullptr;
        Close();
        return -2;
    }
    if (window) {
        window->BindToEngineObject(this, global_object);
        if (int status = window->LinkKeepAlive(keep_alive); status < 0) {
            Close();
            return status;
        }
    }
    ready = 1;
    return 0;
}

void ScriptGlobalContext::Close() {
    // Written while the protected keeper still holds the global object; once protection is lifted,
    // a collection may free it.
    if (global_object) (void)EsPutProperty(global_object, u"closed", HostValue::Boolean(true), 0);
    if (keep_alive && keep_alive->EngineObject()) (void)SetProtection(keep_alive->EngineObject(), false);
    if (GlobalScriptEngineManager) GlobalScriptEngineManager->RequestCollection(true, kCloseCollectionDelayMs);
}

int ScriptGlobalContext::Compile(const SourceSegment* pieces, int32_t piece_count, bool function_body,
                                 SyntaxErrorReport* report, CompiledProgram** program,
                                 const char16_t* origin_address, const char16_t* origin_name, bool completion) {
    *program = nullptr;
    // A runtime that is not ready answers 0 with a null program, so callers have to test the
    // program as well as the status. CompileFunction answers -1 in the same case.
    if (!ready || !global_object) return 0;
    CompileRequest request;
    request.global_object = global_object;
    request.runtime = this;
    request.segments = pieces;
    request.segment_count = piece_count;
    request.parse_flag = function_body ? 1 : 0;
    request.want_completion = completion ? 1 : 0;
    request.error_slot = report;
    request.origin_url = origin_address;
    request.result = program;
    if (origin_name) {
        request.kind_text = origin_name;
        std::u16string_view name(origin_name);
        // With inline_count at 2, the next "inline" source gets number 3, while a name outside
        // these three gets 0. The count rises before compiling, so a source that fails to compile
        // uses up its number too.
        int32_t* counter = name == u"inline"      ? &inline_count
                           : name == u"linked"    ? &linked_count
                           : name == u"generated" ? &generated_count
                                                  : nullptr;
        request.sequence_number = counter ? ++*counter : 0;
    }
    return EsCompileProgram(&request);
}

int ScriptGlobalContext::CompileFunction(const char16_t* body, int32_t length, int32_t parameter_count,
                                         const char16_t* const* parameters, SyntaxErrorReport* report,
                                         ScriptObject** function, ScriptObject* const* scopes,
                                         int32_t scope_count) {
    *function = nullptr;
    if (!ready || !global_object) return -1;
    return EsCompileFunction(global_object, scopes, scope_count, body, length, 0, parameter_count, parameters, report,
                             function);
}

ExecutionContext* ScriptGlobalContext::CreateExecutionContext(ScriptObject* this_object) {
    if (!ready || !global_object) return nullptr;
    return EsCreateExecutionContext(global_object, this_object, this);
}

int ScriptGlobalContext::KeepAlive(HostObject* host) {
    if (!host->EngineObject() || !keep_alive) return 0;
    // Each call takes a fresh index, so keeping one object twice fills two slots rather than
    // replacing the first.
    IndexPutAnswer answer = keep_alive->PutEngineIndexObject(next_keep_alive_index++, host->EngineObject());
    return answer == IndexPutAnswer::kNoMemory ? -2 : 0;
}

}  // namespace velka
