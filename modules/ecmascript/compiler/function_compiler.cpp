/*
 * Compiles functions and top-level units into finished code objects. CompileFunction and
 * CompileTopLevel both rely on CompileBody, which binds the declarations, emits the statements and
 * closes with a return; the first then wraps the code in a template, the second in a program.
 * Nested functions come back through CompileNestedFunction with a context of their own, linked to
 * the enclosing function by the scope chain.
 */
#include "ecmascript/compiler/function_compiler.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/constant_table.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/compiler/compile_scope.h"
#include "ecmascript/compiler/variable_access.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

CodeObject* CompileBody(CompileContext& context, FunctionInfo* function, bool completion_wanted,
                        CompileScope* enclosing) {
    // The record lives on the C stack, so pointers to it are good only until this call returns.
    // Nested functions are compiled within the call and may link to it.
    CompileScope scope{ScopeKind::kFunction, enclosing};
    scope.function = function;
    context.no_line_information = function->debug_info == nullptr;
    bool by_name = function->flags & kFunctionVariablesByName;
    std::uint32_t declare_bits = (function->flags & kFunctionEvalCode) ? 0 : kDeclareDontDelete;

    // Function declarations are bound before any statement runs.
    for (FunctionInfo* declared = function->declared_functions; declared; declared = declared->next_sibling) {
        context.EnsureSpace();
        // By-name variables are declared before the store below, which needs the name to exist;
        // variables in slots need no declaring.
        if (by_name) EmitDeclare(context, declared->name->variable->name, declare_bits);
        FunctionTemplate* nested = CompileNestedFunction(context, declared, &scope);
        context.EmitConstant(Opcode::kMakeClosure, context.AddConstant(nested));
        StoreVariable(context, declared->name, &scope);
    }
    if (by_name) {
        for (NameLink* link = function->variables; link; link = link->next) {
            context.EnsureSpace();
            // Other kinds in the list, such as parameters, are passed over.
            if (link->identifier->variable->Kind() == VariableKind::kVar)
                EmitDeclare(context, link->identifier->variable->name, declare_bits);
        }
    }
    // Starting from undefined gives a defined result even if no statement stores a completion
    // value.
    if (completion_wanted) {
        context.completion = AllocTemp(context, &scope);
        context.Emit(Opcode::kPushUndefined);
        StoreVariable(context, context.completion, &scope);
    }
    unsigned flags = Emit(function->body, context, &scope, completion_wanted);
    // If the end of the body can't be reached, the closing return is left out. Otherwise it
    // returns the completion value, or undefined if there is no such temporary.
    if (!(flags & kNeverCompletes)) {
        if (IdentifierNode* completion = context.completion) {
            LoadVariable(context, completion, &scope);
            FreeTemp(context, completion, &scope);
        } else {
            context.Emit(Opcode::kPushUndefined);
        }
        context.Emit(Opcode::kReturn);
    }
    return context.FinishCode(function->debug_info, function->number);
}

// Parameters are declared first, so they hold slots 0 to n-1; a repeated
// parameter name leaves its earlier declaration with another kind.
std::uint32_t ParameterCount(const FunctionInfo* function) {
    // The highest slot plus one is taken, not the number of entries. In f(a, b, a) the first a no
    // longer counts as a parameter, but the last one holds slot 2, so the result is 3.
    std::uint32_t count = 0;
    for (NameLink* link = function->variables; link; link = link->next) {
        const VariableRef* variable = link->identifier->variable;
        if (variable->Kind() == VariableKind::kParameter && variable->Slot() + 1 > count) count = variable->Slot() + 1;
    }
    return count;
}

}  // namespace

// A separate context is needed because the outer one is still in the middle of its own code.
FunctionTemplate* CompileNestedFunction(CompileContext& outer, FunctionInfo* function, CompileScope* enclosing) {
    PooledCompileContext context(outer.program_number);
    return CompileFunction(*context, function, false, enclosing);
}

FunctionTemplate* CompileFunction(CompileContext& context, FunctionInfo* function, bool completion_wanted,
                                  CompileScope* enclosing) {
    std::uint32_t parameters = ParameterCount(function);
    if (parameters > 0xFFFF) CompileError(kCompileErrorTooLarge);
    bool by_name = function->flags & kFunctionVariablesByName;
    // The parameter names are taken before the body adds temporaries to
    // the front of the variable list.
    ConstantTable* names = nullptr;
    if (by_name) {
        // The loop relies on parameters standing first in the list and doesn't look at their kind,
        // so a repeated name still fills its position.
        names = NewConstantTable(parameters);
        std::uint32_t i = 0;
        for (NameLink* link = function->variables; link && i < parameters; link = link->next)
            names->Items()[i++] = link->identifier->variable->name;
    }
    CodeObject* code = CompileBody(context, function, completion_wanted, enclosing);
    InternedName* name = function->name ? function->name->variable->name : nullptr;
    // Code run by eval may name arguments without the compiler seeing it, so using eval is enough
    // to require the object.
    const bool arguments_object = (function->flags & kFunctionUsesEval) ||
                                  ((function->flags & kFunctionUsesArguments) && !ForwardsActivationValues(function));
    std::uint16_t flags = arguments_object ? kTemplateArguments : 0;
    if (by_name) return NewNamedTemplate(code, name, flags, static_cast<std::uint16_t>(parameters), names);
    if (function->slot_count > 0xFFFF) CompileError(kCompileErrorTooLarge);
    if (function->flags & kFunctionSimple) flags |= kTemplateSharesStack;
    std::uint16_t arguments_slot = kNoArgumentsSlot;
    // Names are interned, so comparing pointers is enough. If no variable has this name, the slot
    // keeps kNoArgumentsSlot.
    InternedName* arguments = Predefined(PredefinedName::kArguments);
    for (NameLink* link = function->variables; link; link = link->next) {
        if (link->identifier->variable->name == arguments)
            arguments_slot = static_cast<std::uint16_t>(link->identifier->variable->Slot());
    }
    return NewSlotTemplate(code, name, flags, static_cast<std::uint16_t>(parameters),
                           static_cast<std::uint16_t>(function->slot_count), arguments_slot);
}

CompiledProgram* CompileTopLevel(CompileContext& context, FunctionInfo* unit, bool completion_wanted, bool is_eval) {
    // The flags must be set before CompileBody, which reads them to choose access by name and the
    // declaration bits. The null scope passed below makes this unit the end of the chain.
    unit->flags |= kFunctionTopLevel | kFunctionVariablesByName;
    if (is_eval) unit->flags |= kFunctionEvalCode;
    CodeObject* code = CompileBody(context, unit, completion_wanted, nullptr);
    return CompiledProgram::Create(code);
}

}  // namespace velka
