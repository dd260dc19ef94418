#pragma once

#include <cstdint>

#include "ecmascript/syntax/expression_node.h"

namespace velka {

class BlockStatement;
class ParseContext;
class ScriptObject;
class SwitchStatement;

// A link of the variable and free-name lists of a function record.
struct NameLink {
    IdentifierNode* identifier;
    NameLink* next;
};

// A hash index of a name list's links by name, in the syntax arena, made
// once the list grows past a few names so that declaring and resolving a
// name does not walk a long list. For a name held by more than one link it
// gives the first of them in list order (repeated parameters share their
// slot, so which one is found does not matter once the list is reversed).
struct NameLinkIndex {
    NameLink** slots = nullptr;
    std::uint32_t capacity = 0;  // a power of two; 0 while the list is short
    std::uint32_t count = 0;     // links in the list
};

enum FunctionFlag : std::uint32_t {
    kFunctionUsesArguments = 0x1,
    kFunctionUsesEval = 0x2,
    kFunctionHasWith = 0x4,
    kFunctionHasTry = 0x8,
    kFunctionHasGoto = 0x10,
    kFunctionDeclaresFunctions = 0x20,
    kFunctionHasExpressions = 0x40,
    kFunctionVariablesByName = 0x80,
    kFunctionSimple = 0x100,
    kFunctionTopLevel = 0x200,
    kFunctionEvalCode = 0x400,
    // Every use of "arguments" is the last argument of a call of a method
    // named apply with two arguments (f.apply(x, arguments)): the call may
    // pass the activation's values without an arguments object.
    kFunctionForwardsArguments = 0x800,
};

// One record per function declaration or expression and one for the
// compiled unit, in the syntax arena. Records form a tree through the
// declared-function and function-expression lists.
struct FunctionInfo {
    IdentifierNode* name = nullptr;  // the name declared in the enclosing function
    BlockStatement* body = nullptr;
    NameLink* variables = nullptr;  // declaration order once the function is ended
    FunctionInfo* declared_functions = nullptr;
    FunctionInfo* function_expressions = nullptr;
    FunctionInfo* parent = nullptr;
    FunctionInfo* next_sibling = nullptr;
    std::uint32_t flags = 0;
    std::int32_t slot_count = 0;
    std::int32_t number = 0;
    ScriptObject* debug_info = nullptr;
    NameLink* free_names = nullptr;  // reverse order of first use
    NameLinkIndex variable_index;
    NameLinkIndex free_name_index;
    SwitchStatement* current_switch = nullptr;
    std::int32_t loop_depth = 0;
    // Uses of "arguments" in the function, and how many of them are
    // forwarded by apply (see ForwardsArguments).
    std::int32_t argument_uses = 0;
    std::int32_t forwarded_argument_uses = 0;

    // Declares a variable, function or parameter and answers a new
    // IdentifierNode for it.
    static IdentifierNode* Declare(FunctionInfo* info, InternedName* name, VariableKind kind);

    // A new IdentifierNode for a use of the name: a declared variable, an
    // earlier free name, or a new free name.
    static IdentifierNode* Reference(FunctionInfo* info, InternedName* name);

    // The slot of a declared variable, or -1 (accessed by name, no variables,
    // or not declared here).
    static int SlotOf(const FunctionInfo* info, const IdentifierNode* identifier);

    // The record with this number, declared functions searched before
    // function expressions, depth first.
    static FunctionInfo* FindByNumber(FunctionInfo* root, std::int32_t number);
};

// Whether the function's apply calls pass its activation's values instead
// of an arguments object: its variables live in slots and every use of
// "arguments" is forwarded.
inline bool ForwardsActivationValues(const FunctionInfo* info) {
    return (info->flags & kFunctionForwardsArguments) && !(info->flags & kFunctionVariablesByName);
}

// Starts a function record as the parse context's current function.
FunctionInfo* BeginFunction(ParseContext* context, IdentifierNode* name, bool is_declaration);

// Ends the current function record; a null body ends the compiled unit with
// the parse result as its body and settles the flags of the whole tree.
FunctionInfo* EndFunction(ParseContext* context, BlockStatement* body);

// Appends an ended record to the parent's declared functions (kind 1) or
// function expressions (any other kind).
void AppendChildFunction(FunctionInfo* parent, FunctionInfo* record, int kind);

}  // namespace velka
