/*
 * Emits the instructions that read, write, declare and delete variables, hands out the compiler's
 * temporaries, and unwinds regions for jumps. The scope records are walked from the innermost
 * outwards through parent. Loads and stores share one path: Resolve picks a slot or a name, and
 * EmitAccess encodes the answer. A temporary from AllocTemp can go through the same load and store
 * functions and stays reserved until FreeTemp; at top level that release also emits code.
 */
#include "ecmascript/compiler/variable_access.h"

#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/compiler/compile_scope.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Where a walk for a variable ends: a slot, or by name with a skip count.
struct Resolution {
    bool local;
    std::uint32_t slot;
    // For a slot, the number of slot-keeping functions between the use and the declaration;
    // otherwise the same count, used as the skip of the lookup by name.
    std::uint32_t depth;
};

bool IsTemporary(VariableKind kind) {
    return kind == VariableKind::kTemporarySlot || kind == VariableKind::kTemporaryName ||
           kind == VariableKind::kTemporaryGlobal;
}

// A variable in slot 3 of the function around the current one gives {true, 3, 1}: the inner
// function has no slot for it, so functions rises to 1 before the match.
Resolution Resolve(const IdentifierNode* identifier, CompileScope* scope) {
    std::uint32_t functions = 0;
    for (CompileScope* record = scope; record; record = record->parent) {
        if (record->kind == ScopeKind::kScopeObject) {
            // A scope object may hold a property of the same name at run time, so an ordinary
            // variable must be looked up by name from here. A temporary's name can't be spelled in
            // a script, so its walk goes on.
            if (!IsTemporary(identifier->variable->Kind())) break;
            continue;
        }
        if (record->kind != ScopeKind::kFunction) continue;
        if (record->function->flags & kFunctionVariablesByName) break;
        int slot = FunctionInfo::SlotOf(record->function, identifier);
        if (slot >= 0) return {true, static_cast<std::uint32_t>(slot), functions};
        ++functions;
    }
    return {false, 0, functions};
}

void EmitAccess(CompileContext& context, const IdentifierNode* identifier, CompileScope* scope, Opcode local,
                Opcode named) {
    Resolution where = Resolve(identifier, scope);
    if (where.local) {
        // Unlike a name, a slot has no fallback here with operands on the stack, so exceeding
        // either field ends the compilation.
        if (where.slot > 0xFFFF || where.depth > 255) CompileError(kCompileErrorTooLarge);
        context.Emit(IndexInstruction(local, where.slot, where.depth));
        return;
    }
    EmitNameAccess(context, static_cast<int>(named), identifier->variable->name, where.depth);
}

InternedName* NewTemporaryName(bool in_function) {
    std::uint32_t& counter = EngineState().temporary_counter;
    std::uint32_t number = counter;
    counter = counter >= 0x7FFFFFFF ? 0 : counter + 1;
    char16_t text[10];
    text[0] = u'.';
    text[1] = in_function ? u'T' : u'G';
    // Eight letters from A to P, lowest four bits first: number 0x12 in a function gives
    // .TCBAAAAAA.
    for (int i = 0; i < 8; ++i) text[2 + i] = static_cast<char16_t>(u'A' + ((number >> (4 * i)) & 0xF));
    return InternName(text, 10);
}

}  // namespace

void EmitNameAccess(CompileContext& context, int opcode, InternedName* name, std::uint32_t skip) {
    std::uint32_t index = context.AddConstant(name);
    auto op = static_cast<Opcode>(opcode);
    if (index <= 0xFFFF && skip <= 255) {
        context.Emit(IndexInstruction(op, index, skip));
        return;
    }
    // Each by-name opcode is followed by its _DYN form.
    context.EmitNumber(index);
    context.EmitNumber(skip);
    context.Emit(static_cast<Opcode>(opcode + 1));
}

void EmitDeclare(CompileContext& context, InternedName* name, std::uint32_t attribute_bits) {
    std::uint32_t index = context.AddConstant(name);
    if (index <= 0xFFFF) {
        // The bits are or-ed into the finished word, so they must not overlap the opcode or the
        // index.
        context.Emit(IndexInstruction(Opcode::kDeclareVar, index, 0) | attribute_bits);
        return;
    }
    context.EmitNumber(index);
    context.Emit(Instruction(Opcode::kDeclareVarDyn) | attribute_bits);
}

void EmitNameString(CompileContext& context, const InternedName* name) {
    context.EmitConstant(Opcode::kPushString, context.AddConstant(StringFromName(name)));
}

void LoadVariable(CompileContext& context, const IdentifierNode* identifier, CompileScope* scope) {
    EmitAccess(context, identifier, scope, Opcode::kLoadLocal, Opcode::kGetVar);
}

void StoreVariable(CompileContext& context, const IdentifierNode* identifier, CompileScope* scope) {
    EmitAccess(context, identifier, scope, Opcode::kStoreLocal, Opcode::kPutVar);
}

// Unlike Resolve, this gives up at a scope object for temporaries too, so false does not prove
// that a load will go by name.
bool IsLocal(const IdentifierNode* identifier, CompileScope* scope) {
    for (CompileScope* record = scope; record; record = record->parent) {
        if (record->kind == ScopeKind::kScopeObject) return false;
        if (record->kind != ScopeKind::kFunction) continue;
        if (record->function->flags & kFunctionVariablesByName) return false;
        if (FunctionInfo::SlotOf(record->function, identifier) >= 0) return true;
    }
    return false;
}

std::uint32_t FunctionLevels(CompileScope* scope, bool through_scope_objects) {
    std::uint32_t levels = 0;
    for (CompileScope* record = scope; record; record = record->parent) {
        if (record->kind == ScopeKind::kScopeObject && !through_scope_objects) break;
        if (record->kind != ScopeKind::kFunction) continue;
        if (record->function->flags & kFunctionVariablesByName) break;
        ++levels;
    }
    return levels;
}

IdentifierNode* AllocTemp(CompileContext& context, CompileScope* scope) {
    CompileScope* record = FunctionRecord(scope);
    FunctionInfo* function = record ? record->function : nullptr;
    bool in_function = function && !(function->flags & kFunctionTopLevel);
    IdentifierNode* temp = nullptr;
    if (in_function) {
        bool by_name = function->flags & kFunctionVariablesByName;
        VariableKind kind = by_name ? VariableKind::kTemporaryName : VariableKind::kTemporarySlot;
        // A released temporary of the same kind is taken again, which keeps down the number of
        // slots or declared names; its declaration is not repeated.
        for (NameLink* link = function->variables; link; link = link->next) {
            VariableRef* variable = link->identifier->variable;
            if (variable->Kind() == kind && !variable->InUse()) {
                temp = link->identifier;
                break;
            }
        }
        if (!temp) {
            InternedName* name = NewTemporaryName(true);
            temp = FunctionInfo::Declare(function, name, kind);
            if (by_name) EmitDeclare(context, name, kDeclareDontEnum);
        }
    } else {
        // FreeTemp deletes the global property, so top-level code gets a new name and a new
        // declaration each time.
        InternedName* name = NewTemporaryName(false);
        auto* variable = NewInArena<VariableRef>(VariableRef{name});
        variable->SetKind(VariableKind::kTemporaryGlobal);
        temp = NewInArena<IdentifierNode>(variable);
        EmitDeclare(context, name, kDeclareDontEnum);
    }
    temp->variable->SetInUse(true);
    return temp;
}

void FreeTemp(CompileContext& context, IdentifierNode* temp, CompileScope* scope) {
    temp->variable->SetInUse(false);
    if (temp->variable->Kind() != VariableKind::kTemporaryGlobal) return;
    // Top-level temporaries are global properties: delete them again.
    InternedName* name = temp->variable->name;
    // Scope objects are passed here because Resolve passes them for temporaries; the skip count
    // must equal the one the loads and stores used.
    EmitNameAccess(context, static_cast<int>(Opcode::kFindVarHolder), name, FunctionLevels(scope, true));
    EmitNameString(context, name);
    context.Emit(Opcode::kToPropertyKey);
    context.Emit(Opcode::kDelete);
    context.Emit(Opcode::kPop);
}

void EmitJumpOut(CompileContext& context, CompileScope* scope, int kind, InternedName* label) {
    auto wanted = static_cast<ScopeKind>(kind);
    // A return never finds a match, since the walk stops at the function record: it emits the
    // clean-up and no jump. A break from a protected region inside a scope object inside its loop
    // emits LEAVE_TRY, POP_WITH and then the jump.
    for (CompileScope* record = scope; record && record->kind != ScopeKind::kFunction; record = record->parent) {
        if (record->kind == wanted && record->label == label) {
            context.EmitJump(record->target);
            return;
        }
        switch (record->kind) {
        case ScopeKind::kProtected: context.Emit(Opcode::kLeaveTry); break;
        case ScopeKind::kScopeObject: context.Emit(Opcode::kPopWith); break;
        case ScopeKind::kFinally: context.Emit(Opcode::kLeaveFinally); break;
        case ScopeKind::kProtectedFinally: {
            int finally_label = record->target;
            context.Emit(Opcode::kLeaveTry);
            // The enclosing scope object is removed before the finally code is called, and
            // stepping to its record stops the loop from popping it a second time.
            if (record->parent && record->parent->kind == ScopeKind::kScopeObject) {
                context.Emit(Opcode::kPopWith);
                record = record->parent;
            }
            context.EmitCallFinally(finally_label);
            break;
        }
        default: break;
        }
    }
    if (wanted != ScopeKind::kFunction) CompileError(kCompileErrorNoTarget);
}

}  // namespace velka
