/*
 * Lets the host create, prepare, read and release execution contexts, and create global objects. A
 * context is made first, then one of the two prepare functions resets it and pushes a code frame;
 * running it is a separate call, after which the completion value can be read. A call with host
 * values is itself compiled into a small code object, so both kinds of preparation end with a code
 * frame. The creating and preparing functions catch thrown int statuses and answer null or a
 * normalised status.
 */
#include "ecmascript/embedding/context_interface.h"

#include <bit>
#include <vector>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/engine/no_current_context.h"
#include "ecmascript/engine/scope_chain.h"
#include "ecmascript/engine/value_interface.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/global/standard_library.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Indexed by the kind argument of EsGetStandardPrototype, so the order must follow the numbers
// given in the header.
constexpr StandardClass kPrototypeKinds[] = {StandardClass::kObject, StandardClass::kFunction, StandardClass::kNumber,
                                             StandardClass::kString, StandardClass::kBoolean, StandardClass::kArray,
                                             StandardClass::kDate, StandardClass::kError};

// PUSH_OBJECT function, PUSH_THIS, a push of each argument, CALL with this,
// RETURN.
CodeObject* CompileCallWithValues(ScriptObject* function, int32_t count, const HostValue* arguments) {
    std::vector<uint32_t> words;
    std::vector<void*> constants;
    auto push_constant = [&](Opcode opcode, void* constant) {
        // The index is taken before the constant is added: the function gets 0, and the first
        // string or object argument gets 1.
        words.push_back(Instruction(opcode, static_cast<uint32_t>(constants.size())));
        constants.push_back(constant);
    };
    push_constant(Opcode::kPushObject, function);
    words.push_back(Instruction(Opcode::kPushThis));
    for (int32_t i = 0; i < count; ++i) {
        const HostValue& argument = arguments[i];
        switch (argument.type) {
        case kHostNull: words.push_back(Instruction(Opcode::kPushNull)); break;
        case kHostBoolean:
            words.push_back(SignedInstruction(Opcode::kPushBoolean, argument.payload.boolean ? 1 : 0));
            break;
        case kHostNumber: {
            // The double travels as two raw words after its opcode, low half first: 1.0 gives 0
            // and then 0x3FF00000.
            uint64_t bits = std::bit_cast<uint64_t>(argument.payload.number);
            words.push_back(Instruction(Opcode::kPushDouble));
            words.push_back(static_cast<uint32_t>(bits));
            words.push_back(static_cast<uint32_t>(bits >> 32));
            break;
        }
        // Until the code object exists, the new string is held only by the vector, which relies on
        // allocation never collecting.
        case kHostString: push_constant(Opcode::kPushString, NewString(argument.payload.string)); break;
        case kHostObject: push_constant(Opcode::kPushObject, argument.payload.object); break;
        // Any other type tag reaches the function as undefined, which keeps the number of pushed
        // arguments equal to count.
        default: words.push_back(Instruction(Opcode::kPushUndefined)); break;
        }
    }
    words.push_back(IndexInstruction(Opcode::kCall, static_cast<uint32_t>(count), kCallWithThis));
    words.push_back(Instruction(Opcode::kReturn));
    CodeObjectParts parts{};
    parts.words = words.data();
    parts.word_count = static_cast<uint32_t>(words.size());
    parts.constants = constants.data();
    parts.constant_count = static_cast<uint32_t>(constants.size());
    return NewCodeObject(parts);
}

}  // namespace

ScriptObject* EsCreateGlobalObject(const char* class_name) {
    NoCurrentContext no_context;
    try {
        return CreateScriptGlobalObject(class_name);
    } catch (int) {
        return nullptr;
    }
}

ScriptObject* EsGetStandardPrototype(ScriptObject* global, int kind) {
    StandardClass which = kind >= 1 && kind <= 7 ? kPrototypeKinds[kind] : StandardClass::kObject;
    return StandardPrototype(global, which);
}

ExecutionContext* EsCreateExecutionContext(ScriptObject* global, ScriptObject* this_object, void* runtime) {
    NoCurrentContext no_context;
    ExecutionContext* context = nullptr;
    if (ExecutionContext::Create(context, global, runtime) != 0) return nullptr;
    if (this_object) {
        try {
            context->PushThis(this_object);
        } catch (int) {
            // The caller gets either a context with its this object in place or null, so the
            // unfinished one is deleted here.
            delete context;
            return nullptr;
        }
    }
    return context;
}

void EsReleaseExecutionContext(ExecutionContext* context) {
    if (!context) return;
    // Only a context that was counted is subtracted from the engine's total.
    if (context->counted) {
        context->counted = 0;
        EngineState().live_contexts -= 1;
    }
    delete context;
}

int EsPrepareCall(ScriptObject* global, ExecutionContext* context, CompiledProgram* program,
                  ScriptObject* const* scopes, int32_t scope_count) {
    WithCurrentContext current(context);
    try {
        // The old state goes first, then the scope chain is pushed, then the frame. A status
        // thrown by the later steps leaves the context already reset.
        context->Reset();
        context->PushScope(BuildScopeChain(global, scopes, scope_count));
        context->PushFrame(FrameKind::kCode, program->code);
        return 0;
    } catch (int status) {
        return EsNormaliseStatus(status);
    }
}

int EsPrepareCallWithValues(ExecutionContext* context, ScriptObject* function, int32_t count,
                            const HostValue* arguments) {
    WithCurrentContext current(context);
    try {
        // Building the code before the reset means that a status thrown here leaves the context as
        // it was.
        CodeObject* code = CompileCallWithValues(function, count, arguments);
        context->Reset();
        context->PushFrame(FrameKind::kCode, code);
        return 0;
    } catch (int status) {
        return EsNormaliseStatus(status);
    }
}

void EsRequestYield(ExecutionContext* context) {
    context->RequestYield();
}

int EsGetCompletionValue(ExecutionContext* context, HostValue* out) {
    EsScriptToHostValue(CompletionValue(context), out);
    return 0;
}

}  // namespace velka
