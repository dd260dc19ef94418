/*
 * Lets the embedder compile script text into a program it owns, or into a function object bound to
 * a chain of scope objects. Both compile paths clear the current execution context for their
 * duration, take the defined names from the global object, and turn a thrown status into a return
 * value, so an int thrown by the compiler does not reach the host. A program handed out through
 * the request goes back through the release call.
 */
#include "ecmascript/embedding/program_interface.h"

#include <string>
#include <vector>

#include "ecmascript/bytecode/code_disassembler.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/engine/no_current_context.h"
#include "ecmascript/engine/scope_chain.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"

namespace velka {

namespace {

// Null when the object is not a global object; the compile is then given no name list.
DefinedNameList* DefinedNamesOf(ScriptObject* global) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    return realm ? &realm->defined_names : nullptr;
}

}  // namespace

int EsCompileProgram(CompileRequest* request) {
    NoCurrentContext no_context;
    // Cleared before compiling, so a failed compile leaves null there and not a stale pointer.
    if (request->result) *request->result = nullptr;
    ProgramSource source;
    source.segments = request->segments;
    source.count = request->segment_count;
    source.mode = request->parse_flag ? 1 : 0;
    source.names = DefinedNamesOf(request->global_object);
    source.want_completion = request->want_completion != 0;
    source.keep_source = request->want_debug_info != 0;
    source.origin = request->origin_url;
    source.kind = request->kind_text;
    source.sequence = request->sequence_number;
    try {
        CompiledProgram* program = CompileProgram(source, request->error_slot);
        if (request->result) {
            *request->result = program;
        } else {
            // With no result pointer the compile serves only for its status and error report, so
            // the program is dropped at once.
            delete program;
        }
        return 0;
    } catch (int status) {
        return EsNormaliseStatus(status);
    }
}

void EsReleaseProgram(CompiledProgram* program) {
    delete program;
}

std::string EsDisassembleProgram(const CompiledProgram* program) {
    return DisassembleCode(program->code);
}

int EsCompileFunction(ScriptObject* global, ScriptObject* const* scopes, int32_t scope_count, const char16_t* body,
                      int32_t length, int32_t, int32_t parameter_count, const char16_t* const* parameters,
                      SyntaxErrorReport* report, ScriptObject** out) {
    NoCurrentContext no_context;
    *out = nullptr;
    try {
        std::vector<InternedName*> names;
        for (int32_t i = 0; i < parameter_count; ++i) {
            // Parameter names must be null-terminated, since their length is measured here; the
            // body has an explicit length and need not be.
            names.push_back(InternName(parameters[i], std::char_traits<char16_t>::length(parameters[i])));
        }
        SourceSegment segment{body, length};
        FunctionTemplate* function_template = CompileFunctionFromText(
            &segment, 1, names.data(), parameter_count, DefinedNamesOf(global), true, report);
        ScopeNode* scope = BuildScopeChain(global, scopes, scope_count);
        *out = NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope,
                                 function_template);
        return 0;
    } catch (int) {
        // Out of memory is answered as -1 too, unlike in EsCompileProgram, and *out is still null.
        return -1;
    }
}

}  // namespace velka
