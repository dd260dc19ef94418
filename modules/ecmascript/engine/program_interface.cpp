/*
 * Compiles host-supplied source into a program or a function object on behalf of the embedder. A
 * request is copied into a program source, compiled with no current context, and answered with a
 * status; a function also gets a scope chain built from the given objects and the standard
 * function prototype of its global object. The caller owns a returned program until it releases
 * it.
 */
#include "ecmascript/engine/program_interface.h"

#include <string>
#include <vector>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/compiler/syntax_error_report.h"
#include "ecmascript/engine/engine_lifecycle.h"
#include "ecmascript/engine/no_current_context.h"
#include "ecmascript/engine/scope_chain.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"

namespace velka {

namespace {

DefinedNameList* DefinedNamesOf(ScriptObject* global) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    return realm ? &realm->definedNames : nullptr;
}

}  // namespace

int EsCompileProgram(CompileRequest* request) {
    // The destructor puts the previous context back on each way out, including the catch path.
    NoCurrentContext noContext;
    if (request->result) *request->result = nullptr;
    ProgramSource source;
    source.segments = request->segments;
    source.count = request->segmentCount;
    // Any nonzero flag counts as 1, so a parse flag of 4 still selects mode 1.
    source.mode = request->parseFlag ? 1 : 0;
    source.names = DefinedNamesOf(request->globalObject);
    source.wantCompletion = request->wantCompletion != 0;
    source.keepSource = request->wantDebugInfo != 0;
    source.origin = request->originUrl;
    source.kind = request->kindText;
    source.sequence = request->sequenceNumber;
    try {
        CompiledProgram* program = CompileProgram(source, request->errorSlot);
        if (request->result) {
            *request->result = program;
        } else {
            delete program;
        }
        return 0;
    } catch (int status) {
        // Negative statuses other than out of memory are folded into the general failure.
        return EsNormaliseStatus(status);
    }
}

void EsReleaseProgram(CompiledProgram* program) {
    // A null program is accepted, as deleting null does nothing.
    delete program;
}

int EsCompileFunction(ScriptObject* global, ScriptObject* const* scopes, int32_t scopeCount, const char16_t* body,
                      int32_t length, int32_t, int32_t parameterCount, const char16_t* const* parameters,
                      SyntaxErrorReport* report, ScriptObject** out) {
    NoCurrentContext noContext;
    *out = nullptr;
    try {
        std::vector<InternedName*> names;
        for (int32_t i = 0; i < parameterCount; ++i) {
            names.push_back(InternName(parameters[i], std::char_traits<char16_t>::length(parameters[i])));
        }
        SourceSegment segment{body, length};
        // The text goes in as one segment. The names vector must outlive this call, which gets a
        // bare pointer to its elements.
        FunctionTemplate* functionTemplate = CompileFunctionFromText(
            &segment, 1, names.data(), parameterCount, DefinedNamesOf(global), true, report);
        // Built only after the compile succeeds, so a syntax error creates no scope nodes.
        ScopeNode* scope = BuildScopeChain(global, scopes, scopeCount);
        *out = NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope,
                                 functionTemplate);
        return 0;
    } catch (int) {
        return -1;
    }
}


}  // namespace velka
