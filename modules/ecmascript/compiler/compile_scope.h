#pragma once

#include <cstdint>

namespace velka {

struct FunctionInfo;
struct InternedName;
class LabelledStatement;
class ScriptObject;

// Kinds of the compile-time scope records.
enum class ScopeKind : int {
    kContinueTarget = 0,    // label name or null; continue label
    kBreakTarget = 1,       // label name or null; break label
    kScopeObject = 2,       // a with body or catch block: a scope object is pushed
    kProtected = 3,         // the block of a try without finally
    kProtectedFinally = 4,  // a block of a try with finally; finally label
    kFinally = 5,           // a finally block
    kFunction = 6,          // the function being compiled; its label map
    kLabel = 8,             // a labelled statement
};

// One record of the compile-time scope chain, made on the call stack while
// statements are emitted. The outermost record of a nested function links
// to the chain of the enclosing function, so that variable resolution walks
// outwards through the enclosing functions.
struct CompileScope {
    ScopeKind kind;
    CompileScope* parent;
    InternedName* label = nullptr;            // kinds 0, 1 and 8
    int target = -1;                          // continue, break or finally label
    FunctionInfo* function = nullptr;         // kind 6
    ScriptObject* label_map = nullptr;         // kind 6: goto label numbers, made on first use
    LabelledStatement* statement = nullptr;   // kind 8
    int region = 0;                           // kinds 2 to 5: the with, try, catch or finally block's serial
    int regions_made = 0;                     // kind 6: serials given out so far
};

// The innermost function record of a chain.
inline CompileScope* FunctionRecord(CompileScope* scope) {
    while (scope && scope->kind != ScopeKind::kFunction) scope = scope->parent;
    return scope;
}

}  // namespace velka
