/*
 * Builds the scope records of nested functions during a parse. BeginFunction makes a record
 * current, Declare and Reference fill its name lists, EndFunction makes the parent current again,
 * and AppendChildFunction hangs the ended record in the tree. A name's uses and its declaration
 * share one VariableRef, so a slot given later also settles uses already parsed. Children must be
 * appended before the root record ends, because flags are settled over the tree at that point.
 */
#include "ecmascript/syntax/function_info.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/syntax/syntax_lists.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

NameLink* FindLink(NameLink* list, const InternedName* name) {
    for (NameLink* link = list; link; link = link->next) {
        // Names are interned, so comparing pointers is enough. While a function is open its newest
        // link comes first and wins.
        if (link->identifier->variable->name == name) return link;
    }
    return nullptr;
}

// Lists of up to 16 links are walked; the 17th link builds the index.
constexpr std::uint32_t kLinearNames = 16;

// Multiplies the pointer, without its low three bits, and takes the upper half of the product. The
// mask works as a remainder because the capacity is a power of two.
std::uint32_t HomeSlot(const NameLinkIndex& index, const InternedName* name) {
    auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name) >> 3);
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (index.capacity - 1);
}

// Linear probing that ends at the name's slot or at the empty slot where it belongs. It needs a
// nonzero capacity and a free slot; Prepend keeps the table at most half full.
NameLink** SlotFor(const NameLinkIndex& index, const InternedName* name) {
    std::uint32_t at = HomeSlot(index, name);
    while (index.slots[at] && index.slots[at]->identifier->variable->name != name)
        at = (at + 1) & (index.capacity - 1);
    return &index.slots[at];
}

NameLink* Lookup(NameLink* list, const NameLinkIndex& index, const InternedName* name) {
    return index.capacity ? *SlotFor(index, name) : FindLink(list, name);
}

// Indexes the list anew with room for twice its links; the first link of a
// name in list order is the one kept.
void Reindex(NameLink* list, NameLinkIndex& index) {
    // With 17 links the capacity stays at 64; the 33rd link needs 66 and so moves the list to 128
    // slots. The former table stays in the arena.
    std::uint32_t capacity = 4 * kLinearNames;
    while (capacity < 2 * index.count) capacity *= 2;
    index.slots = static_cast<NameLink**>(SyntaxArena::Allocate(sizeof(NameLink*) * capacity));
    std::fill_n(index.slots, capacity, nullptr);
    index.capacity = capacity;
    for (NameLink* link = list; link; link = link->next) {
        NameLink** slot = SlotFor(index, link->identifier->variable->name);
        if (!*slot) *slot = link;
    }
}

// Puts the new link in front and makes the index agree: it replaces an older link of the same
// name, just as FindLink would meet the new one first. The count includes such repeated names.
void Prepend(NameLink*& list, NameLinkIndex& index, IdentifierNode* identifier) {
    list = NewInArena<NameLink>(NameLink{identifier, list});
    ++index.count;
    if (index.capacity ? 2 * index.count > index.capacity : index.count > kLinearNames) {
        Reindex(list, index);
    } else if (index.capacity) {
        *SlotFor(index, identifier->variable->name) = list;
    }
}

// Settles the flags of a finished unit, parents before children: a function
// without eval and nested functions is simple; one that uses eval, with or
// try, or contains such a function, accesses its variables by name.
void SettleFlags(FunctionInfo* info, ScriptObject* debug_info) {
    if (!(info->flags & (kFunctionUsesEval | kFunctionDeclaresFunctions | kFunctionHasExpressions)))
        info->flags |= kFunctionSimple;
    info->debug_info = debug_info;
    bool by_name = info->flags & (kFunctionUsesEval | kFunctionHasWith | kFunctionHasTry);
    // The by-name flag is set after the children have been settled, so a try in a function three
    // levels down also marks the functions around it.
    for (FunctionInfo* list : {info->declared_functions, info->function_expressions}) {
        for (FunctionInfo* child = list; child; child = child->next_sibling) {
            SettleFlags(child, debug_info);
            if (child->flags & kFunctionVariablesByName) by_name = true;
        }
    }
    if (by_name) info->flags |= kFunctionVariablesByName;
}

}  // namespace

IdentifierNode* FunctionInfo::Declare(FunctionInfo* info, InternedName* name, VariableKind kind) {
    if (NameLink* earlier = Lookup(info->variables, info->variable_index, name)) {
        VariableRef* variable = earlier->identifier->variable;
        // Declaring a var or function again keeps its slot.
        if (kind != VariableKind::kParameter) return NewInArena<IdentifierNode>(variable);
        // A repeated parameter: earlier uses of the name, and every earlier
        // parameter of that name, mean the later one.
        for (NameLink* link = earlier; link; link = FindLink(link->next, name)) {
            // Runs before the count goes up, so the earlier ones get the number the new one is
            // about to take: for parameters (a, a) both end with slot 1, and slot_count is 2.
            link->identifier->variable->bits = static_cast<std::uint32_t>(info->slot_count);
        }
    }
    VariableRef* variable;
    // A name used before its declaration already has a VariableRef held by those uses. Taking it
    // over gives them the slot as well; the link stays in the free-name list.
    if (NameLink* free_name = Lookup(info->free_names, info->free_name_index, name))
        variable = free_name->identifier->variable;
    else
        variable = NewInArena<VariableRef>(VariableRef{name});
    variable->SetSlot(static_cast<std::uint32_t>(info->slot_count++));
    variable->SetKind(kind);
    auto* identifier = NewInArena<IdentifierNode>(variable);
    Prepend(info->variables, info->variable_index, identifier);
    return identifier;
}

IdentifierNode* FunctionInfo::Reference(FunctionInfo* info, InternedName* name) {
    // Declared names are tried first, since a name used and then declared is in both lists. The
    // caller gets a node of its own around the shared VariableRef.
    NameLink* link = Lookup(info->variables, info->variable_index, name);
    if (!link) link = Lookup(info->free_names, info->free_name_index, name);
    if (link) return NewInArena<IdentifierNode>(link->identifier->variable);
    auto* identifier = NewInArena<IdentifierNode>(NewInArena<VariableRef>(VariableRef{name}));
    Prepend(info->free_names, info->free_name_index, identifier);
    return identifier;
}

int FunctionInfo::SlotOf(const FunctionInfo* info, const IdentifierNode* identifier) {
    if ((info->flags & kFunctionVariablesByName) || !info->variables) return -1;
    NameLink* link = Lookup(info->variables, info->variable_index, identifier->variable->name);
    return link ? static_cast<int>(link->identifier->variable->Slot()) : -1;
}

FunctionInfo* FunctionInfo::FindByNumber(FunctionInfo* root, std::int32_t number) {
    if (!root) return nullptr;
    if (root->number == number) return root;
    for (FunctionInfo* list : {root->declared_functions, root->function_expressions}) {
        for (FunctionInfo* child = list; child; child = child->next_sibling) {
            if (FunctionInfo* found = FindByNumber(child, number)) return found;
        }
    }
    return nullptr;
}

FunctionInfo* BeginFunction(ParseContext* context, IdentifierNode* name, bool is_declaration) {
    FunctionInfo* parent = context->current_function;
    if (parent && context->function_depth >= 1)
        parent->flags |= is_declaration ? kFunctionDeclaresFunctions : kFunctionHasExpressions;
    auto* info = NewInArena<FunctionInfo>();
    info->name = name;
    info->parent = parent;
    // Numbers follow the order in which functions start, so an enclosing function has a lower
    // number than those inside it.
    info->number = context->function_counter++;
    context->current_function = info;
    ++context->function_depth;
    return info;
}

FunctionInfo* EndFunction(ParseContext* context, BlockStatement* body) {
    FunctionInfo* info = context->current_function;
    info->body = body ? body : NewInArena<BlockStatement>(context->result, -1, -1);
    InternedName* arguments = Predefined(PredefinedName::kArguments);
    // A parameter or variable of that name hides the arguments object. This test has to precede
    // the Declare below, which would make it succeed.
    if ((info->flags & kFunctionUsesArguments) && Lookup(info->variables, info->variable_index, arguments))
        info->flags &= ~kFunctionUsesArguments;
    // Two uses with both forwarded set the flag; two uses with one forwarded do not.
    if ((info->flags & kFunctionUsesArguments) && !(info->flags & kFunctionUsesEval) &&
        info->argument_uses == info->forwarded_argument_uses)
        info->flags |= kFunctionForwardsArguments;
    // A slot for the arguments object, which eval code may reach too.
    if (info->flags & (kFunctionUsesArguments | kFunctionUsesEval))
        FunctionInfo::Declare(info, arguments, VariableKind::kVar);
    context->current_function = info->parent;
    --context->function_depth;
    // Prepend adds at the front, so the reversal waits until the last declaration is in.
    info->variables = ReverseList(info->variables);
    if (!info->parent) SettleFlags(info, context->debug_info);
    return info;
}

// Walks to the null link at the end, which keeps siblings in the order they were appended. The
// record's own next_sibling is left as it is and must be null.
void AppendChildFunction(FunctionInfo* parent, FunctionInfo* record, int kind) {
    FunctionInfo** link = kind == 1 ? &parent->declared_functions : &parent->function_expressions;
    while (*link) link = &(*link)->next_sibling;
    *link = record;
}

}  // namespace velka
