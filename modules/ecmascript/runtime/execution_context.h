#pragma once

#include <cstddef>
#include <cstdint>

#include "ecmascript/embedding/run_status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/gc/root_provider.h"
#include "ecmascript/objects/property_table.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/frame_block.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/engine_vector.h"
#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;
struct InternedName;
struct StringValue;

// Where FindInScope found a name.
struct ScopeLookup {
    ScopeNode* node = nullptr;
    ScriptObject* holder = nullptr;  // the node's object
    // The table entry, when the holder's find gave one (segment not null).
    PropertySlot slot;
};

// One running script activation: the program, handler or call the host
// started, with every nested call, conversion and native step it performs.
// It owns a stack of frames, a stack of scope chains and a stack of this
// objects, and runs in budgeted slices (EsRunExecutionContext). As a root
// provider it keeps everything its frames refer to alive.
class ExecutionContext : public RootProvider {
public:
    // A context for the global object (also its first this object and the
    // only node of its first scope chain), reporting through reportSink.
    // 0, or -2 when out of memory.
    [[nodiscard]] static int Create(ExecutionContext*& out, ScriptObject* global, void* report_sink);
    ~ExecutionContext() override;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    void GcTrace() override;

    // Frames.
    ScriptFrame* PushFrame() {
        FrameBlock* block = current_block;
        if (block->top == kFramesPerBlock - 1) block = NextBlock();
        ScriptFrame* frame = &block->frames[++block->top];
        ++frame_count;
        frame->stack_count = 0;
        frame->kind = FrameKind::kCode;
        frame->sub_kind = 0;
        frame->resume = 0;
        frame->status = kFrameDoneValue;
        return frame;
    }
    // A frame running the same kind and target as the top frame, from the
    // resume word.
    ScriptFrame* PushContinuation(uint32_t resume) {
        ScriptFrame* below = TopFrame();
        ScriptFrame* frame = PushFrame(below->kind, below->target);
        frame->resume = resume;
        return frame;
    }
    // A frame of the kind and target on top of the current one.
    ScriptFrame* PushFrame(FrameKind kind, void* target, int32_t sub_kind = 0) {
        ScriptFrame* frame = PushFrame();
        frame->kind = kind;
        frame->target = target;
        frame->sub_kind = sub_kind;
        return frame;
    }
    void PopFrame() {
        FrameBlock* block = current_block;
        --block->top;
        if (block->top < 0 && block->previous) current_block = block->previous;
        --frame_count;
    }
    ScriptFrame* TopFrame() { return &current_block->frames[current_block->top]; }
    // The argument frame of a call frame on top.
    ScriptFrame* FrameBelowTop() { return FrameAt(frame_count - 2); }
    ScriptFrame* FrameAt(int32_t number);
    // The frame below the given one (the given one must not be the bottom).
    ScriptFrame* FrameBelow(ScriptFrame* frame) {
        FrameBlock* block = current_block;
        if (frame > block->frames && frame <= block->frames + block->top) return frame - 1;
        return SearchFrameBelow(frame);
    }
    // The frame below the top one, and the one below that.
    void FramesBelowTop(ScriptFrame** below, ScriptFrame** second) {
        FrameBlock* block = current_block;
        if (block->top >= 2) {
            *below = &block->frames[block->top - 1];
            *second = *below - 1;
            return;
        }
        *below = FrameBelow(TopFrame());
        *second = FrameBelow(*below);
    }

    // Back to the first block with no frames, the first scope chain cut to
    // its outermost node, no restart value. The this stack stays.
    void Reset();

    // Runs frames until the budget is used up (0), the bottom frame finishes
    // (its result) or the script is to stop (-10).
    [[nodiscard]] int Run(int32_t steps);

    // Scope chains: the innermost node of each.
    ScopeNode* CurrentScope() { return scope_chains.items[scope_chains.count - 1]; }
    void SetCurrentScope(ScopeNode* head) { scope_chains.items[scope_chains.count - 1] = head; }
    void PushScope(ScopeNode* head) { scope_chains.Push(head); }
    void PopScope() { scope_chains.Pop(); }
    // The object of the outermost node of the current chain.
    ScriptObject* GlobalObject();
    bool FindInScope(InternedName* name, uint32_t skip, ScopeLookup* out);
    // Stores the texts of groups 1 to 9 of the last match (the empty string
    // for a null entry) as "$1" to "$9" of the global object's RegExp
    // constructor.
    void SetRegExpGroups(StringValue* const groups[9]);

    // The this object of the running call (null stands for the global
    // object). A primitive this is wrapped when first asked for here.
    ScriptObject* CurrentThis() {
        ScriptValue top = this_values.items[this_values.count - 1];
        return top.IsObject() ? top.AsObject() : WrapCurrentThis();
    }
    // The this value as pushed: an object (or null), or a primitive that
    // was not asked for as an object yet.
    ScriptValue CurrentThisValue() { return this_values.items[this_values.count - 1]; }
    void PushThis(ScriptObject* object) { this_values.Push(ScriptValue::Object(object)); }
    // A string, number or boolean this of a native method, which mostly
    // reads the primitive alone: its wrapper is made only when asked for.
    void PushPrimitiveThis(ScriptValue value) { this_values.Push(value); }
    void PopThis() { this_values.Pop(); }

    // The line of the first code frame from the top whose position has
    // one, and that frame's code object; -1 when none.
    int32_t CurrentLine(void** code_object = nullptr);
    // Whether the topmost code frame's code carries debug information
    // (true when there is no code frame).
    bool HasDebugInfo();

    // The value of a host access that must finish later: TakeRestart moves
    // it out (undefined when none); StoreRestart keeps it and suspends the
    // context at the end of the step.
    ScriptValue TakeRestart();
    void StoreRestart(ScriptValue value);
    // Asks the context to stop at the end of the current step without
    // finishing.
    void RequestYield();

    // Free lists of the nodes and records that calls use over and over.
    // A value-array node whose values live elsewhere (set by the caller).
    ValueArrayNode* TakeValueNode() {
        ValueArrayNode* node = free_scope_nodes;
        if (!node) return NewValueArrayNode(0);
        free_scope_nodes = static_cast<ValueArrayNode*>(node->next);
        node->next = nullptr;
        return node;
    }
    void ReturnValueNode(ValueArrayNode* node) {
        node->count = 0;
        node->values = nullptr;
        node->next = free_scope_nodes;
        free_scope_nodes = node;
    }
    ObjectScopeNode* TakeObjectNode(ScriptObject* object, unsigned flag);
    void ReturnObjectNode(ObjectScopeNode* node);
    ActivationRecord* TakeActivation(ActivationRecord* next) {
        ActivationRecord* record = free_activations;
        if (record) {
            free_activations = record->next;
        } else {
            record = NewActivationRecord();
        }
        record->next = next;
        return record;
    }
    void ReturnActivation(ActivationRecord* record) {
        record->value_source = nullptr;
        record->word &= ~ActivationRecord::kHasArgumentsObject;
        record->next = free_activations;
        free_activations = record;
    }

    int32_t suspended = 0;
    int32_t yield_requested = 0;
    int32_t running = 0;
    int32_t counted = 0;
    FrameBlock* current_block = nullptr;
    int32_t frame_count = 0;
    EngineVector<ScopeNode*> scope_chains;
    EngineVector<ScriptValue> this_values;
    ScriptObject* global_object = nullptr;
    int32_t budget = 0;
    void* report_sink = nullptr;
    RunStatus last_status = RunStatus::kPending;
    // Bit 0: runtime error messages get a back-trace.
    uint32_t flags = 0;
    int32_t host_handles_exceptions = 0;
    ScriptValue restart;
    ValueArrayNode* free_scope_nodes = nullptr;
    ObjectScopeNode* free_object_nodes = nullptr;
    ActivationRecord* free_activations = nullptr;

private:
    // Where the RegExp constructor keeps "$1" to "$9", as SetRegExpGroups
    // last found them: good while no collection ran since (a slot goes to
    // another table only after one) and each slot still holds its name (a
    // table that changes its layout empties the slots it leaves).
    struct RegExpGroupSlots {
        const ScriptObject* constructor = nullptr;
        uint32_t collections = 0;
        PropertySegment* segments[9] = {};
        int32_t slots[9] = {};
    };

    // The block after the current one (made when missing), now current.
    FrameBlock* NextBlock();
    ScriptFrame* SearchFrameBelow(ScriptFrame* frame);
    ScriptObject* WrapCurrentThis();
    ExecutionContext() = default;
    void Construct(ScriptObject* global);
    // Runs the frame; a code frame may go on in its caller's frame, which
    // *frame is then.
    [[nodiscard]] int RunFrame(ScriptFrame** frame);
    [[nodiscard]] int RunHostStatusFrame(ScriptFrame* frame);
    FrameBlock* first_block_ = nullptr;
    RegExpGroupSlots regexp_group_slots_;
};

inline constexpr uint32_t kContextFlagBacktrace = 1;

// The context that runs, or null.
inline ExecutionContext* CurrentContext() {
    return EngineState().current_context;
}

// The this object of the running context.
inline ScriptObject* CurrentThis() { return CurrentContext()->CurrentThis(); }

}  // namespace velka
