/*
 * Keeps the state of one script run: frames in a linked chain of fixed-size blocks, stacks of
 * scope chains and this values, and free lists of reusable nodes. Create sets up the global object
 * as the outermost scope and first this value, and Reset later returns to that scope, keeping the
 * blocks for the next run. Name lookups walk the current scope chain, with a shortcut for global
 * properties. StoreRestart and RequestYield leave the flags from which the slice runner tells a
 * suspended run from a yielded one.
 */
#include "ecmascript/runtime/execution_context.h"

#include <new>

#include "core/allocation.h"
#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/global_slot_lookup.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void TraceValues(const ScriptValue* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i].HoldsCell()) GcPush(values[i].AsPointer());
    }
}

// The target is pushed only for kinds where it is a cell; a kHostStatus frame, for one, keeps a
// plain number there, which the collector must not follow. The value stack is traced for every
// kind.
void TraceFrame(const ScriptFrame& frame) {
    switch (frame.kind) {
        case FrameKind::kCode:
        case FrameKind::kCall:
        case FrameKind::kConstruct:
        case FrameKind::kCallRestart:
        case FrameKind::kConstructRestart:
            GcPush(frame.target);
            break;
        default:
            break;
    }
    TraceValues(frame.stack_data, frame.stack_count);
}

}  // namespace

void* ExecutionContext::operator new(size_t size) {
    return AllocateOrThrow(size);
}

void ExecutionContext::operator delete(void* block) {
    Deallocate(block);
}

// out stays null unless everything succeeds, and then the caller owns the context. A failure in
// Construct deletes the partly built context; if the allocation itself fails, context is still
// null and the delete does nothing.
int ExecutionContext::Create(ExecutionContext*& out, ScriptObject* global, void* report_sink) {
    out = nullptr;
    ExecutionContext* context = nullptr;
    try {
        context = new ExecutionContext();
        context->report_sink = report_sink;
        context->Construct(global);
    } catch (int status) {
        delete context;
        return status;
    } catch (const std::bad_alloc&) {
        delete context;
        return kStatusOutOfMemory;
    }
    out = context;
    return kStatusOk;
}

void ExecutionContext::Construct(ScriptObject* global) {
    first_block_ = new (AllocateOrThrow(sizeof(FrameBlock))) FrameBlock();
    current_block = first_block_;
    global_object = global;
    this_values.Push(ScriptValue::Object(global));
    // Entry 0 must always exist: Reset cuts the stack back to it and keeps the last node of its
    // chain.
    scope_chains.Push(nullptr);
    scope_chains.items[0] = NewObjectNode(global, 0);
}

ExecutionContext::~ExecutionContext() {
    for (FrameBlock* block = first_block_; block;) {
        FrameBlock* next = block->next;
        // Frames above top are included, because Reset lowers top without freeing their stacks.
        for (ScriptFrame& frame : block->frames) frame.FreeStack();
        block->~FrameBlock();
        Deallocate(block);
        block = next;
    }
    scope_chains.Clear();
    this_values.Clear();
}

void ExecutionContext::GcTrace() {
    GcPush(global_object);
    GcPush(free_scope_nodes);
    GcPush(free_object_nodes);
    GcPush(free_activations);
    if (restart.HoldsCell()) GcPush(restart.AsPointer());
    // The walk stops at the current block, since later blocks are only kept for reuse. Within a
    // block, top is the index of its last live frame, -1 when it has none.
    if (frame_count > 0) {
        for (FrameBlock* block = first_block_; block; block = block->next) {
            for (int32_t i = 0; i <= block->top; ++i) TraceFrame(block->frames[i]);
            if (block == current_block) break;
        }
    }
    for (int32_t i = 0; i < scope_chains.count; ++i) GcPush(scope_chains.items[i]);
    for (int32_t i = 0; i < this_values.count; ++i) {
        if (this_values.items[i].HoldsCell()) GcPush(this_values.items[i].AsPointer());
    }
}

// Moves on to the following block, reusing one left from deeper calls or an earlier run. If a new
// one cannot be allocated, the exception leaves current_block unchanged. Blocks never move, so
// pointers to frames stay valid as the stack grows.
FrameBlock* ExecutionContext::NextBlock() {
    FrameBlock* block = current_block;
    if (!block->next) {
        auto* added = new (AllocateOrThrow(sizeof(FrameBlock))) FrameBlock();
        added->first_number = block->first_number + kFramesPerBlock;
        added->previous = block;
        block->next = added;
    }
    current_block = block->next;
    return current_block;
}

// The number must belong to an existing frame. Blocks are searched backwards from the current one,
// so frames near the top are found fastest; with N frames per block, number N + 2 is frames[2] of
// the block whose first_number is N.
ScriptFrame* ExecutionContext::FrameAt(int32_t number) {
    FrameBlock* block = current_block;
    while (block->first_number > number) block = block->previous;
    return &block->frames[number - block->first_number];
}

// Finds the block by address, as a frame does not tell its number here. Below the first frame of a
// block lies the last one of the block before, so the bottom frame must not be passed. Null means
// the pointer lies in no block up to the current one.
ScriptFrame* ExecutionContext::SearchFrameBelow(ScriptFrame* frame) {
    for (FrameBlock* block = current_block; block; block = block->previous) {
        if (frame >= block->frames && frame < block->frames + kFramesPerBlock) {
            if (frame > block->frames) return frame - 1;
            return &block->previous->frames[kFramesPerBlock - 1];
        }
    }
    return nullptr;
}

void ExecutionContext::Reset() {
    for (FrameBlock* block = first_block_; block; block = block->next) block->top = -1;
    current_block = first_block_;
    frame_count = 0;
    // The last node of the bottom chain is the outermost scope; keeping only it drops any inner
    // scopes that were added in front.
    ScopeNode* outermost = scope_chains.items[0];
    while (outermost->next) outermost = outermost->next;
    scope_chains.count = 1;
    scope_chains.items[0] = outermost;
    restart = ScriptValue::Undefined();
}

// The wrapper replaces the primitive on the stack, so later uses of this see the same object and
// not a fresh wrapper each time.
ScriptObject* ExecutionContext::WrapCurrentThis() {
    ScriptValue& top = this_values.items[this_values.count - 1];
    ScriptObject* wrapper = PrimitiveToObject(GlobalObject(), top);
    top = ScriptValue::Object(wrapper);
    return wrapper;
}

ScriptObject* ExecutionContext::GlobalObject() {
    ScopeNode* node = CurrentScope();
    while (node->next) node = node->next;
    // The cast relies on every chain ending in an object node, which is how Construct starts the
    // first one.
    return static_cast<ObjectScopeNode*>(node)->object;
}

// Stores groups[0] to groups[8] as "$1" to "$9" on the RegExp constructor; a null group becomes
// the empty string. The slots found are remembered for the next match.
void ExecutionContext::SetRegExpGroups(StringValue* const groups[9]) {
    ScriptObject* constructor = StandardConstructor(GlobalObject(), StandardClass::kRegExp);
    if (!constructor) return;
    ScriptEngineState& state = EngineState();
    RegExpGroupSlots& known = regexp_group_slots_;
    const uint32_t collections = state.heap.statistics.collections;
    // Remembered segments count only for the same constructor and while no collection has run
    // since, as a collection could have freed them or put another object at that address.
    const bool remembered = known.constructor == constructor && known.collections == collections;
    known.constructor = constructor;
    known.collections = collections;
    // The names "$1" to "$9" follow each other in the predefined table.
    InternedName* const* names = state.predefined_names + static_cast<int>(PredefinedName::kDollar1);
    // Read once: the stores into the segments below could alias them.
    StringValue* const empty = state.empty_string;
    for (int i = 0; i < 9; ++i) {
        InternedName* const name = names[i];
        StringValue* const text = groups[i] ? groups[i] : empty;
        PropertySegment* segment = known.segments[i];
        int32_t slot = known.slots[i];
        if (!remembered || !segment->HoldsName(slot, name)) {
            PropertySlot found;
            if (!constructor->properties.FindName(name, &found)) {
                // Adding may move the others: they are found again next time.
                known.constructor = nullptr;
                // The qualified call goes to ScriptObject's own PutName, bypassing any override.
                constructor->ScriptObject::PutName(name, ScriptValue::String(text), constructor, 0);
                continue;
            }
            segment = known.segments[i] = found.segment;
            slot = known.slots[i] = found.slot;
        }
        // Most matches leave the texts as they were: the same string is the
        // same payload under the string tag. As the constructor's own put
        // would, a ReadOnly property keeps its value.
        const ScriptValue value = ScriptValue::String(text);
        if (segment->payloads[slot] == value.payload && segment->Value(slot).IsString()) continue;
        if (segment->Attributes(slot) & kAttributeReadOnly) continue;
        segment->SetValue(slot, value);
    }
}

// Looks the name up from the current scope outwards after passing over skip nodes. out is
// meaningful only when the answer is true.
bool ExecutionContext::FindInScope(InternedName* name, uint32_t skip, ScopeLookup* out) {
    ScopeNode* node = SkipScopeNodes(CurrentScope(), skip);
    // When only value-array nodes come before the outermost node, a name
    // found there before as the outermost object's own property is looked
    // for in the slot where it was (its key tells whether it still is).
    ObjectScopeNode* global = GlobalNodeAfterValues(node);
    if (global && FindCachedGlobal(global, name, out)) return true;
    for (; node; node = node->next) {
        // Value-array nodes hold slots that the compiler reaches by number.
        if (!IsObjectNode(node)) continue;
        ScriptObject* holder = static_cast<ObjectScopeNode*>(node)->object;
        PropertySlot slot;
        if (holder->HasName(name, holder, &slot)) {
            out->node = node;
            out->holder = holder;
            out->slot = slot;
            // Only a property of the holder's own table is remembered: one
            // found on a prototype may be shadowed later.
            PropertySlot own;
            // HasName also reports inherited properties, so the holder's own table is asked again
            // and must give the same slot. A name found only on a prototype fails this test, and
            // so does an answer without a segment.
            if (node == global && slot.segment && holder->properties.FindName(name, &own) &&
                own.segment == slot.segment && own.slot == slot.slot) {
                GlobalSlotEntry(global, name) = {holder, name, slot.segment, slot.slot};
            }
            return true;
        }
    }
    return false;
}

// Clearing the field hands the value out once and stops GcTrace from keeping it alive.
ScriptValue ExecutionContext::TakeRestart() {
    ScriptValue value = restart;
    restart = ScriptValue::Undefined();
    return value;
}

// Parks the value for TakeRestart and marks the run as suspended; the zero budget leaves the slice
// no steps. The two flags are always set as a pair, so only one of them is on.
void ExecutionContext::StoreRestart(ScriptValue value) {
    restart = value;
    suspended = 1;
    yield_requested = 0;
    budget = 0;
}

void ExecutionContext::RequestYield() {
    budget = 0;
    suspended = 0;
    yield_requested = 1;
}

// A recycled node still carries its old tag and its link into the free list. Without clearing
// next, a scope walk would run on into unused nodes.
ObjectScopeNode* ExecutionContext::TakeObjectNode(ScriptObject* object, unsigned flag) {
    ObjectScopeNode* node = free_object_nodes;
    if (node) {
        free_object_nodes = static_cast<ObjectScopeNode*>(node->next);
        SetCellTag(node, flag);
        node->object = object;
        node->next = nullptr;
        return node;
    }
    return NewObjectNode(object, flag);
}

// The node must already be out of every scope chain, because next is overwritten. Dropping the
// object keeps the free list from holding it alive.
void ExecutionContext::ReturnObjectNode(ObjectScopeNode* node) {
    node->object = nullptr;
    node->next = free_object_nodes;
    free_object_nodes = node;
}

}  // namespace velka
