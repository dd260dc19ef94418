/*
 * Turns statement nodes into bytecode. Emit looks at the statement's kind and either handles it in
 * place or calls the emitter for it, which calls Emit again for nested statements. Loops, labels,
 * switches, with and try blocks add CompileScope records, kept on the C++ stack, to the chain
 * passed down, so that a break, continue, goto or return inside can tell what it leaves. The flags
 * that come back say whether control can run past a statement, and callers use them to leave out
 * unreachable code. The function's record holds what its gotos share: the label map and the region
 * counter.
 */
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/compiler/compile_scope.h"
#include "ecmascript/compiler/emit_depth_guard.h"
#include "ecmascript/compiler/variable_access.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// One kNeverCompletes bit is enough for the code behind a statement to count as unreachable.
// Emitters that cannot tell must answer kCompletesNormally, which costs some dead code at most.
bool CompletesNormally(unsigned flags) {
    return !(flags & kNeverCompletes);
}

// The label number of a goto target, entered in the function's label map
// when the name is first seen.
int GotoLabel(CompileContext& context, CompileScope* scope, InternedName* name) {
    // Both the goto and the labelled statement come here, and whichever is emitted first makes the
    // number. For a goto that stands before its label, the jump is emitted to a number not yet
    // placed, and EmitLabelled later finds the same number and places it. The map belongs to the
    // function's record, so equal names in two functions stay apart.
    CompileScope* function = FunctionRecord(scope);
    if (!function->label_map) function->label_map = NewObject(nullptr, ClassId::kObject);
    ScriptValue number;
    if (function->label_map->GetName(name, &number, function->label_map) == GetAnswer::kFound)
        return static_cast<int>(number.AsNumber());
    int label = context.NewLabel();
    function->label_map->PutName(name, ScriptValue::Number(label), function->label_map, 0);
    return label;
}

// Makes a with, try, catch or finally record a region of its own, so that
// no goto jumps into or out of it.
void EnterRegion(CompileScope& record) {
    // The parent must be set beforehand, as the search for the function's record starts there.
    // Counting before storing makes the first serial 1 and leaves 0 for code outside all regions.
    // Two with blocks side by side get 1 and 2, so a goto from one to the other is refused too.
    record.region = ++FunctionRecord(record.parent)->regions_made;
}

// The serial of the innermost with, try, catch or finally block around the
// statement being emitted; 0 outside all of them.
int RegionOf(CompileScope* scope) {
    // The walk ends at the function's own record, so blocks around an enclosing function do not
    // count. Loop, label and switch records have no region and are passed over, so a goto out of a
    // loop is accepted.
    for (; scope->kind != ScopeKind::kFunction; scope = scope->parent) {
        if (scope->region) return scope->region;
    }
    return 0;
}

// A goto may not jump into or out of a with, try, catch or finally block:
// nothing would push or pop the block's scope object, handler or return
// address on the way. The label map keeps, beside the label numbers under
// the labels' names, the region of each placed label at index 2 n and that
// of the gotos that came before it at index 2 n + 1 (stored plus one, so
// that a missing entry reads as undefined). A jump between two regions is
// compile error 3, as a goto to a missing label is.
void CheckGotoRegion(CompileScope* scope, int label, bool placing) {
    ScriptObject* map = FunctionRecord(scope)->label_map;
    const ScriptValue region = ScriptValue::Number(RegionOf(scope) + 1);
    // For label 3 the two entries are at 6 and 7. Label names are identifiers and cannot begin
    // with a digit, so these keys never meet a name entered by GotoLabel.
    const uint32_t placed_at = 2 * static_cast<uint32_t>(label);
    ScriptValue placed;
    ScriptValue pending;
    map->GetIndex(placed_at, &placed, map);
    map->GetIndex(placed_at + 1, &pending, map);
    // Placing a label compares with the gotos before it; a goto compares with the label, or, while
    // that is not placed, with an earlier goto to it, since both must match the label to come.
    // Example: a goto in region 2 to label 3 stores 3 at index 7. If the label is then placed
    // outside all regions, its value is 1, and 3 against 1 is the error.
    ScriptValue other = placing ? pending : placed.IsUndefined() ? pending : placed;
    if (!other.IsUndefined() && other.AsNumber() != region.AsNumber()) CompileError(kCompileErrorNoTarget);
    // A goto behind its label only writes back the value it was just found equal to, so the
    // label's entry does not change.
    map->PutIndex(placing || !placed.IsUndefined() ? placed_at : placed_at + 1, region, map, 0);
}

// The scope records of a loop body: a break target, a continue target, and
// one more continue target for each label put directly on this loop.
struct LoopScopes {
    static constexpr int kMaxLabels = 16;

    // The records point at each other inside this object, so it must not be copied or moved, and
    // it must live until the body is emitted. From the inside out the chain reads continue target,
    // break target, labelled continue targets, and then the caller's scope.
    LoopScopes(CompileScope* scope, StatementNode* loop, int continue_label, int break_label) {
        CompileScope* parent = scope;
        for (CompileScope* record = scope; record; record = record->parent) {
            // EmitLabelled puts a labelled break target around each label record, and this steps
            // over it. A record of another kind, or a label whose body is not this loop, ends the
            // walk: a label on a block around the loop must not become a continue target.
            if (record->kind == ScopeKind::kBreakTarget && record->label) continue;
            if (record->kind != ScopeKind::kLabel || record->statement->body != loop) break;
            if (count < kMaxLabels) {
                labels[count] = {ScopeKind::kContinueTarget, parent, record->label, continue_label};
                parent = &labels[count++];
            }
        }
        break_target = {ScopeKind::kBreakTarget, parent, nullptr, break_label};
        continue_target = {ScopeKind::kContinueTarget, &break_target, nullptr, continue_label};
    }

    CompileScope labels[kMaxLabels];
    int count = 0;
    CompileScope break_target{};
    CompileScope continue_target{};
};

unsigned EmitBlock(BlockStatement* block, CompileContext& context, CompileScope* scope, bool completion) {
    bool has_goto = FunctionRecord(scope)->function->flags & kFunctionHasGoto;
    for (StatementNode* statement = block->statements; statement; statement = statement->next) {
        unsigned flags = Emit(statement, context, scope, completion);
        // Nothing after a statement that never completes can run, unless a
        // goto jumps there.
        if (!has_goto && !CompletesNormally(flags)) return flags;
    }
    // In a function with a goto this is also the answer when the last statement never completes. A
    // try block that ends in a return then still gets its LEAVE_TRY and the jump behind it.
    return kCompletesNormally;
}

unsigned EmitIf(IfStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    context.EmitLine(statement->line);
    int otherwise = context.NewLabel();
    int end = context.NewLabel();
    EmitBranch(statement->condition, context, scope, kBranchIfFalse, otherwise);
    unsigned then_flags = Emit(statement->then_statement, context, scope, completion);
    unsigned else_flags = kCompletesNormally;
    // The jump over the else part is needed only when the then part can run into it.
    if (statement->else_statement && CompletesNormally(then_flags)) context.EmitJump(end);
    context.PlaceLabel(otherwise);
    if (statement->else_statement) {
        else_flags = Emit(statement->else_statement, context, scope, completion);
    } else {
        // Without an else part a false condition goes straight to the end, so the statement can
        // complete even if the then part returns.
        then_flags = kCompletesNormally;
    }
    context.PlaceLabel(end);
    // A bit survives the AND only if both branches set it, so one branch that completes is enough
    // for the whole statement to complete.
    return then_flags & else_flags;
}

unsigned EmitWhile(WhileStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    int start = context.NewLabel();
    int next = context.NewLabel();
    int end = context.NewLabel();
    // The test stands behind the body, so a round needs only one conditional jump. A while loop
    // enters at the test, a do-while loop falls into the body. In both, continue goes to the test
    // and not to the start, or it would skip the condition.
    if (statement->test_first) context.EmitJump(next);
    context.PlaceLabel(start);
    LoopScopes loop(scope, statement, next, end);
    Emit(statement->body, context, &loop.continue_target, completion);
    context.PlaceLabel(next);
    context.EmitLine(statement->line);
    EmitBranch(statement->condition, context, scope, kBranchIfTrue, start);
    context.PlaceLabel(end);
    // The condition is not examined for constants, so a loop without end counts as completing too.
    return kCompletesNormally;
}

unsigned EmitFor(ForStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    context.EmitLine(statement->line);
    if (statement->init) EmitValue(statement->init, context, scope, 0);
    int start = context.NewLabel();
    int test = context.NewLabel();
    int end = context.NewLabel();
    // A continue goes to the first part there is of update, test and body. In "for (;; i++)" that
    // is a label of its own before the update, in "for (; c;)" the test, and in "for (;;)" the
    // start of the body.
    int next = statement->update ? context.NewLabel() : statement->condition ? test : start;
    if (statement->condition) context.EmitJump(test);
    context.PlaceLabel(start);
    LoopScopes loop(scope, statement, next, end);
    Emit(statement->body, context, &loop.continue_target, completion);
    if (statement->update) {
        context.PlaceLabel(next);
        context.EmitLine(statement->line);
        EmitValue(statement->update, context, scope, 0);
    }
    context.PlaceLabel(test);
    if (statement->condition) {
        context.EmitLine(statement->line);
        EmitBranch(statement->condition, context, scope, kBranchIfTrue, start);
    } else {
        context.EmitJump(start);
    }
    context.PlaceLabel(end);
    return kCompletesNormally;
}

// Stores the key on the stack into the loop's target.
void AssignForInTarget(ExpressionNode* target, CompileContext& context, CompileScope* scope) {
    switch (target->Kind()) {
    case ExpressionKind::kIdentifier: StoreVariable(context, static_cast<IdentifierNode*>(target), scope); break;
    case ExpressionKind::kVarDecl:
        StoreVariable(context, static_cast<VarDeclNode*>(target)->variable, scope);
        break;
    default: {
        auto* member = static_cast<MemberNode*>(target);
        // The key is already on the stack when the object is evaluated, so the operands are in the
        // wrong order. For a named property the stack is key, object, and the swap makes it
        // object, key.
        EmitValue(member->object, context, scope, kWantValue);
        if (member->name) {
            context.Emit(Opcode::kSwap);
            context.EmitConstant(Opcode::kPutProperty, context.AddConstant(member->name));
        } else {
            EmitValue(member->index, context, scope, kWantValue);
            context.Emit(Opcode::kToPropertyKey);
            // Here the stack is key, object, index. The rotation brings the key to the top, which
            // gives object, index, key.
            context.Emit(Opcode::kRot3);
            context.Emit(Opcode::kPutElement);
        }
        break;
    }
    }
}

unsigned EmitForIn(ForInStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    // The object, its list of keys and the position in that list live in temporaries and not on
    // the stack. The body therefore runs with nothing of the loop on the stack, and break and
    // continue have nothing to pop.
    IdentifierNode* object = AllocTemp(context, scope);
    IdentifierNode* keys = AllocTemp(context, scope);
    IdentifierNode* counter = AllocTemp(context, scope);
    int loop_start = context.NewLabel();
    int found = context.NewLabel();
    int exit = context.NewLabel();
    int end = context.NewLabel();
    if (statement->target->Kind() == ExpressionKind::kVarDecl) {
        context.EmitLine(statement->line);
        // The declaration is emitted once, ahead of the collection, so an initial value is in
        // place before the collection is evaluated.
        EmitValue(statement->target, context, scope, 0);
    }
    context.EmitLine(statement->line);
    EmitValue(statement->collection, context, scope, kWantValue);
    for (Opcode nothing : {Opcode::kPushNull, Opcode::kPushUndefined}) {
        // The comparison uses up a copy, so the collection itself is still on the stack at exit
        // and is popped there. Testing first keeps null and undefined away from TO_OBJECT, which
        // would throw, and makes the loop run no rounds instead.
        context.Emit(Opcode::kDup);
        context.Emit(nothing);
        context.Emit(Opcode::kStrictEq);
        context.EmitJumpIfTrue(exit);
    }
    context.Emit(Opcode::kToObject);
    context.Emit(Opcode::kDup);
    StoreVariable(context, object, scope);
    context.Emit(Opcode::kForInEnumerate);
    StoreVariable(context, keys, scope);
    context.EmitSigned(Opcode::kPushInt, 0);
    StoreVariable(context, counter, scope);

    context.PlaceLabel(loop_start);
    context.EmitLine(statement->line);
    LoadVariable(context, keys, scope);
    LoadVariable(context, counter, scope);
    context.Emit(Opcode::kForInNext);
    context.Emit(Opcode::kDup);
    // The value false marks the end of the keys. The strict comparison keeps it apart from keys
    // that are merely falsy, such as an empty string.
    context.EmitSigned(Opcode::kPushBoolean, 0);
    context.Emit(Opcode::kStrictEq);
    context.EmitJumpIfTrue(exit);
    // The counter moves on before the test for a deleted key, because a skipped key and a continue
    // both go back to loop_start without passing another increment.
    LoadVariable(context, counter, scope);
    context.EmitSigned(Opcode::kAddInt, 1);
    StoreVariable(context, counter, scope);
    // A key whose property was deleted in the meantime is skipped.
    context.Emit(Opcode::kDup);
    LoadVariable(context, object, scope);
    context.Emit(Opcode::kIn);
    context.EmitJumpIfTrue(found);
    context.Emit(Opcode::kPop);
    context.EmitJump(loop_start);

    context.PlaceLabel(found);
    context.Emit(Opcode::kToString, 0);
    AssignForInTarget(statement->target, context, scope);
    LoopScopes loop(scope, statement, loop_start, end);
    Emit(statement->body, context, &loop.continue_target, completion);
    context.EmitJump(loop_start);
    // Control arrives here with one value left over: the null or undefined collection, or the
    // false that ended the keys. A break goes to end instead, since the key has been stored by
    // then and this pop would take a value that is not the loop's.
    context.PlaceLabel(exit);
    context.Emit(Opcode::kPop);
    context.PlaceLabel(end);
    FreeTemp(context, counter, scope);
    FreeTemp(context, keys, scope);
    FreeTemp(context, object, scope);
    return kCompletesNormally;
}

unsigned EmitLabelled(LabelledStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    // Only labels around this statement count, so the same name may be used again in a nested
    // function, but not inside its own body.
    for (CompileScope* record = scope; record->kind != ScopeKind::kFunction; record = record->parent) {
        if (record->kind == ScopeKind::kLabel && record->label == statement->label)
            CompileError(kCompileErrorRepeatedLabel);
    }
    int target = GotoLabel(context, scope, statement->label);
    CheckGotoRegion(scope, target, true);
    context.PlaceLabel(target);
    int end = context.NewLabel();
    // The break target lies outside the label record, so a loop that is the body meets the label
    // record first and LoopScopes can add the continue target for it.
    CompileScope break_target{ScopeKind::kBreakTarget, scope, statement->label, end};
    CompileScope label{ScopeKind::kLabel, &break_target, statement->label};
    label.statement = statement;
    if (statement->body) Emit(statement->body, context, &label, completion);
    context.PlaceLabel(end);
    // A break to this label may land on end, so the body's flags say nothing about the whole
    // statement and are dropped.
    return kCompletesNormally;
}

unsigned EmitReturn(ReturnStatement* statement, CompileContext& context, CompileScope* scope) {
    context.EmitLine(statement->line);
    CompileScope* region = scope;
    // Only a try region or the function itself stops this walk. A with block alone does not send
    // the return through EmitJumpOut.
    while (region->kind != ScopeKind::kProtected && region->kind != ScopeKind::kProtectedFinally &&
           region->kind != ScopeKind::kFunction)
        region = region->parent;
    if (statement->value) EmitValue(statement->value, context, scope, kWantValue);
    if (region->kind != ScopeKind::kFunction) {
        IdentifierNode* temp = nullptr;
        if (statement->value) {
            // The value is worked out before the try blocks are left, kept in a temporary
            // meanwhile, and loaded again just before RETURN. In a try with a finally block,
            // "return f()" thus calls f first, runs the finally block next and returns last.
            temp = AllocTemp(context, scope);
            StoreVariable(context, temp, scope);
        }
        EmitJumpOut(context, scope, static_cast<int>(ScopeKind::kFunction), nullptr);
        if (temp) {
            LoadVariable(context, temp, scope);
            FreeTemp(context, temp, scope);
        } else {
            context.Emit(Opcode::kPushUndefined);
        }
    } else if (!statement->value) {
        context.Emit(Opcode::kPushUndefined);
    }
    context.Emit(Opcode::kReturn);
    return kEndsInReturn;
}

unsigned EmitWith(WithStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    context.EmitLine(statement->line);
    unsigned object = EmitValue(statement->object, context, scope, kWantValue);
    // The conversion comes before the check for an empty body, so a with statement on null still
    // throws when it has nothing to run.
    if (!KnownObject(object)) context.Emit(Opcode::kToObject);
    if (!statement->body) {
        context.Emit(Opcode::kPop);
        return kCompletesNormally;
    }
    context.Emit(Opcode::kPushWith);
    CompileScope with{ScopeKind::kScopeObject, scope};
    EnterRegion(with);
    unsigned flags = Emit(statement->body, context, &with, completion);
    context.Emit(Opcode::kPopWith);
    return flags;
}

unsigned EmitSwitch(SwitchStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    context.EmitLine(statement->line);
    IdentifierNode* saved = nullptr;
    // Clause statements overwrite the completion variable, so its old value is put aside first. In
    // "case 1: 5;" as the last clause the 5 is dropped by the restore below; with a break behind
    // it, the jump to end passes the restore and the 5 stays.
    if (completion && context.completion) {
        saved = AllocTemp(context, scope);
        LoadVariable(context, context.completion, scope);
        StoreVariable(context, saved, scope);
    }
    int dispatch = context.NewLabel();
    int end = context.NewLabel();
    // The clause bodies come first, in source order, and the tests after them. Falling through to
    // the next clause then needs no jump, and each test jumps back to a label already placed.
    context.EmitJump(dispatch);
    CompileScope break_target{ScopeKind::kBreakTarget, scope, nullptr, end};
    int count = 0;
    for (CaseClause* clause = statement->first_clause; clause; clause = clause->next) {
        // Emit makes space itself, but a clause without statements does not call it. This covers a
        // long run of such clauses, at clause 0, 16, 32 and so on.
        if ((count++ & 15) == 0) context.EnsureSpace();
        clause->code_position = context.NewLabel();
        context.PlaceLabel(clause->code_position);
        if (clause->statements) Emit(clause->statements, context, &break_target, completion);
    }
    // A last clause that runs to its end leaves the completion value as it
    // was before the switch.
    if (saved) {
        LoadVariable(context, saved, scope);
        StoreVariable(context, context.completion, scope);
        FreeTemp(context, saved, scope);
    }
    context.EmitJump(end);
    context.PlaceLabel(dispatch);
    EmitValue(statement->discriminant, context, scope, kWantValue);
    for (CaseClause* clause = statement->first_clause; clause; clause = clause->next) {
        // The default clause has no test. Wherever it stands among the clauses, it is entered only
        // after all tests have failed, by the jump behind this loop.
        if (!clause->test) continue;
        context.EnsureSpace();
        int next = context.NewLabel();
        context.Emit(Opcode::kDup);
        if (!clause->test->HasCategory(kCategoryName | kCategoryLiteral)) context.EmitLine(clause->line);
        EmitValue(clause->test, context, scope, kWantValue);
        context.Emit(Opcode::kStrictEq);
        context.EmitJumpIfFalse(next);
        // The discriminant is popped here on a match and behind the loop when nothing matched, so
        // a clause body starts without it on either way in.
        context.Emit(Opcode::kPop);
        context.EmitJump(clause->code_position);
        context.PlaceLabel(next);
    }
    context.Emit(Opcode::kPop);
    if (statement->default_clause) context.EmitJump(statement->default_clause->code_position);
    context.PlaceLabel(end);
    return kCompletesNormally;
}

// The caught exception on the stack becomes a property of a fresh object
// pushed as a scope object.
void BindException(CatchClause* clause, CompileContext& context) {
    // With e for the exception and o for the object, the stack goes from e to e o, e o o, o e o
    // and o o e. PUT_PROPERTY uses up the upper o and e, and PUSH_WITH takes the o that is left.
    context.Emit(Opcode::kNewObject);
    context.Emit(Opcode::kDup);
    context.Emit(Opcode::kUnrot3);
    context.Emit(Opcode::kSwap);
    context.EmitConstant(Opcode::kPutProperty, context.AddConstant(clause->name));
    context.Emit(Opcode::kPushWith);
}

// The exception on the stack is kept in a temporary while the finally
// block runs, then thrown again.
void RethrowAfterFinally(CompileContext& context, CompileScope* scope, int finally_label) {
    IdentifierNode* temp = AllocTemp(context, scope);
    StoreVariable(context, temp, scope);
    context.EmitCallFinally(finally_label);
    // A finally block that leaves by a return or break of its own does not come back to this
    // point, and the exception is dropped, as the language asks.
    LoadVariable(context, temp, scope);
    FreeTemp(context, temp, scope);
    context.Emit(Opcode::kThrow);
}

void EmitFinallyBlock(StatementNode* block, CompileContext& context, CompileScope* scope, int finally_label) {
    context.PlaceLabel(finally_label);
    CompileScope finally_scope{ScopeKind::kFinally, scope};
    EnterRegion(finally_scope);
    // Passing false keeps the statements of a finally block from changing the completion value.
    // The block is emitted once and called from several places; END_FINALLY goes back to the
    // caller, and is left out when the end cannot be reached.
    if (CompletesNormally(Emit(block, context, &finally_scope, false))) context.Emit(Opcode::kEndFinally);
}

void EmitTryCatch(TryStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    int handler = context.NewLabel();
    int end = context.NewLabel();
    context.EmitTry(handler);
    CompileScope region{ScopeKind::kProtected, scope};
    EnterRegion(region);
    if (CompletesNormally(Emit(statement->block, context, &region, completion))) {
        context.Emit(Opcode::kLeaveTry);
        context.EmitJump(end);
    }
    context.PlaceLabel(handler);
    CatchClause* clause = statement->catch_clause;
    if (clause->block) {
        BindException(clause, context);
        // The parent is the outer scope and not the protected record. The handler is no longer in
        // force here, so a jump out of the catch block must not take it off again.
        CompileScope catch_scope{ScopeKind::kScopeObject, scope};
        EnterRegion(catch_scope);
        if (CompletesNormally(Emit(clause->block, context, &catch_scope, completion))) context.Emit(Opcode::kPopWith);
    } else {
        context.Emit(Opcode::kPop);
    }
    context.PlaceLabel(end);
}

void EmitTryFinally(TryStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    int handler = context.NewLabel();
    int finally_label = context.NewLabel();
    int end = context.NewLabel();
    context.EmitTry(handler);
    CompileScope region{ScopeKind::kProtectedFinally, scope};
    // This is the label that a break, continue or return leaving the region needs in order to call
    // the finally block on its way out.
    region.target = finally_label;
    EnterRegion(region);
    if (CompletesNormally(Emit(statement->block, context, &region, completion))) {
        context.Emit(Opcode::kLeaveTry);
        context.EmitCallFinally(finally_label);
        context.EmitJump(end);
    }
    context.PlaceLabel(handler);
    // This code ends in a THROW and the normal path has jumped to end, so the finally block placed
    // next is entered only by a call.
    RethrowAfterFinally(context, scope, finally_label);
    EmitFinallyBlock(statement->finally_block, context, scope, finally_label);
    context.PlaceLabel(end);
}

void EmitTryCatchFinally(TryStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    int after = context.NewLabel();
    int handler = context.NewLabel();
    int catch_handler = context.NewLabel();
    int end = context.NewLabel();
    int finally_label = context.NewLabel();
    context.EmitTry(handler);
    CompileScope region{ScopeKind::kProtectedFinally, scope};
    region.target = finally_label;
    EnterRegion(region);
    if (CompletesNormally(Emit(statement->block, context, &region, completion))) context.Emit(Opcode::kLeaveTry);
    // Two paths meet here: the try block that ran to its end, and the catch block that did, by a
    // jump back. Each has taken its handler off, so an exception in the finally block goes to an
    // outer handler.
    context.PlaceLabel(after);
    context.EmitCallFinally(finally_label);
    context.EmitJump(end);
    EmitFinallyBlock(statement->finally_block, context, scope, finally_label);
    context.PlaceLabel(handler);
    CatchClause* clause = statement->catch_clause;
    if (clause->block) {
        BindException(clause, context);
        // The first handler is used up, so the catch block needs one of its own, or its exceptions
        // would miss the finally block. As the scope object is pushed before this handler, the
        // normal way out removes the handler first and the scope object second.
        context.EmitTry(catch_handler);
        CompileScope catch_scope{ScopeKind::kScopeObject, scope};
        EnterRegion(catch_scope);
        CompileScope catch_region{ScopeKind::kProtectedFinally, &catch_scope};
        catch_region.target = finally_label;
        if (CompletesNormally(Emit(clause->block, context, &catch_region, completion))) {
            context.Emit(Opcode::kLeaveTry);
            context.Emit(Opcode::kPopWith);
            context.EmitJump(after);
        }
        context.PlaceLabel(catch_handler);
        // The exception thrown by the catch block is on the stack now. The scope object made for
        // the first exception goes before the finally block runs.
        context.Emit(Opcode::kPopWith);
        RethrowAfterFinally(context, scope, finally_label);
    } else {
        context.Emit(Opcode::kPop);
        context.EmitCallFinally(finally_label);
    }
    context.PlaceLabel(end);
}

unsigned EmitTry(TryStatement* statement, CompileContext& context, CompileScope* scope, bool completion) {
    // An empty try block cannot throw, so its catch clause gets no code at all.
    if (!statement->block) {
        if (statement->finally_block) Emit(statement->finally_block, context, scope, completion);
    } else if (!statement->catch_clause) {
        // An empty finally block (no node) leaves the block on its own.
        if (statement->finally_block) {
            EmitTryFinally(statement, context, scope, completion);
        } else {
            Emit(statement->block, context, scope, completion);
        }
    } else if (!statement->finally_block) {
        EmitTryCatch(statement, context, scope, completion);
    } else {
        EmitTryCatchFinally(statement, context, scope, completion);
    }
    // The flags of the parts are not combined, so a try whose blocks all return still counts as
    // completing.
    return kCompletesNormally;
}

}  // namespace

unsigned Emit(StatementNode* statement, CompileContext& context, CompileScope* scope, bool completion) {
    // An empty statement has no node.
    if (!statement) return kCompletesNormally;
    // The guard lives until this call returns, so it also spans the nested Emit calls made below.
    EmitDepthGuard depth;
    context.EnsureSpace();
    switch (statement->kind) {
    case StatementKind::kBlock: return EmitBlock(static_cast<BlockStatement*>(statement), context, scope, completion);
    case StatementKind::kExpression: {
        auto* expression = static_cast<ExpressionStatement*>(statement);
        context.EmitLine(statement->line);
        // The value is asked for only when it is stored. Otherwise the flags are 0 and nothing may
        // be left on the stack, as no POP follows.
        if (completion && context.completion) {
            EmitValue(expression->expression, context, scope, kWantValue);
            StoreVariable(context, context.completion, scope);
        } else {
            EmitValue(expression->expression, context, scope, 0);
        }
        return kCompletesNormally;
    }
    case StatementKind::kVar:
        context.EmitLine(statement->line);
        EmitValue(static_cast<VarStatement*>(statement)->declarations, context, scope, 0);
        return kCompletesNormally;
    case StatementKind::kIf: return EmitIf(static_cast<IfStatement*>(statement), context, scope, completion);
    case StatementKind::kWhile: return EmitWhile(static_cast<WhileStatement*>(statement), context, scope, completion);
    case StatementKind::kFor: return EmitFor(static_cast<ForStatement*>(statement), context, scope, completion);
    case StatementKind::kForIn: return EmitForIn(static_cast<ForInStatement*>(statement), context, scope, completion);
    case StatementKind::kBreak:
        context.EmitLine(statement->line);
        EmitJumpOut(context, scope, static_cast<int>(ScopeKind::kBreakTarget),
                    static_cast<JumpStatement*>(statement)->label);
        return kEndsInBreak;
    case StatementKind::kContinue:
        context.EmitLine(statement->line);
        EmitJumpOut(context, scope, static_cast<int>(ScopeKind::kContinueTarget),
                    static_cast<JumpStatement*>(statement)->label);
        return kEndsInContinue;
    case StatementKind::kGoto: {
        context.EmitLine(statement->line);
        int target = GotoLabel(context, scope, static_cast<JumpStatement*>(statement)->label);
        CheckGotoRegion(scope, target, false);
        context.EmitJump(target);
        return kEndsInGoto;
    }
    case StatementKind::kReturn: return EmitReturn(static_cast<ReturnStatement*>(statement), context, scope);
    case StatementKind::kWith: return EmitWith(static_cast<WithStatement*>(statement), context, scope, completion);
    case StatementKind::kLabelled:
        return EmitLabelled(static_cast<LabelledStatement*>(statement), context, scope, completion);
    case StatementKind::kThrow:
        context.EmitLine(statement->line);
        EmitValue(static_cast<ThrowStatement*>(statement)->value, context, scope, kWantValue);
        context.Emit(Opcode::kThrow);
        return kEndsInThrow;
    case StatementKind::kTry: return EmitTry(static_cast<TryStatement*>(statement), context, scope, completion);
    case StatementKind::kSwitch:
        return EmitSwitch(static_cast<SwitchStatement*>(statement), context, scope, completion);
    // A catch clause is emitted as part of its try statement, so meeting one on its own is an
    // internal error.
    case StatementKind::kCatch: break;
    }
    InternalError();
}

}  // namespace velka
