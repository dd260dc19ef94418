#pragma once

#include <cstdint>
#include <string_view>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/interpreter/operand_tests.h"
#include "ecmascript/interpreter/resume_word.h"
#include "ecmascript/interpreter/step_answer.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/interned_name.h"

namespace velka {

// Runs code frames for the context's run loop (see InterpretCode). Its
// parts: the step of every instruction (instruction_step.h) and the
// operations it calls (instruction_operations.cpp), the fast loop that runs
// the most frequent instructions on plain values (fast_loop.cpp), calls and
// returns between frames (interpreter_calls.cpp), and what a frame resumed
// in a mode does first (resume_modes.cpp).
class Interpreter {
public:
    Interpreter(ExecutionContext* context, ScriptFrame* frame)
        : context_(context),
          code_(static_cast<CodeObject*>(frame->target)),
          frame_(frame),
          words_(code_->code),
          entry_frame_(frame) {}

    // The frame result.
    int Run();
    // The frame Run's answer belongs to.
    ScriptFrame* EntryFrame() const { return entry_frame_; }

private:
    StepAnswer HandleResumeMode(ResumeMode mode);
    // Runs instructions until one answers a frame result.
    int Execute();
    // One instruction with the stack in the frame: current_ is its index and
    // ip_ the index of the next word.
    StepAnswer Step(uint32_t word);

    uint32_t Word() const { return words_[current_]; }
    void* Constant(uint32_t index) const { return code_->constants->Items()[index]; }
    InternedName* NameConstant(uint32_t index) const { return static_cast<InternedName*>(Constant(index)); }

    void Push(ScriptValue value) { frame_->Push(value); }
    ScriptValue Pop() { return frame_->Pop(); }
    ScriptValue& Top() { return frame_->Top(); }

    // Leaves the frame to resume at the current instruction, or the next.
    StepAnswer ResumeHere(ResumeMode mode = ResumeMode::kRun) const {
        return StepAnswer::Leave(static_cast<int>(ResumeWord(current_, mode)));
    }
    StepAnswer ResumeAtNext() const { return StepAnswer::Leave(static_cast<int>(ResumeWord(ip_))); }
    // A counted step: true when the budget was already used up.
    bool OutOfBudget() { return context_->budget-- <= 0; }

    StepAnswer Raise(int kind, int text, std::u16string_view extra = {}) {
        frame_->resume = ResumeWord(current_);
        return StepAnswer::Leave(ReportRuntimeError(frame_, kind, text, extra));
    }
    StepAnswer Raise(int kind, int text, const char* extra) {
        frame_->resume = ResumeWord(current_);
        return StepAnswer::Leave(ReportRuntimeError(frame_, kind, text, extra));
    }

    // A conversion frame for the value at a stack position; the
    // instruction runs again in the mode when the primitive arrived.
    StepAnswer Convert(FrameKind kind, uint32_t position, ResumeMode mode = ResumeMode::kFrameDone) {
        context_->PushFrame(kind, nullptr)->SetTargetNumber(static_cast<int32_t>(position));
        return ResumeHere(mode);
    }
    StepAnswer ConvertTop(FrameKind kind) { return Convert(kind, frame_->stack_count - 1); }

    // The global object ends the frame's scope chain: found once a frame.
    ScriptObject* Global() {
        if (!global_) global_ = context_->GlobalObject();
        return global_;
    }

    // A conditional jump from the word index ip: answers false when a
    // backward jump used up the budget (the frame then resumes at the
    // jump's target).
    bool Branch(uint32_t word, bool condition, uint32_t* ip);
    // The boolean result of a test replaces the top of the stack; when the
    // next instruction is a conditional jump, it runs at once on the result
    // instead (the same effect as running both, without the boolean on the
    // stack in between).
    StepAnswer Condition(bool result);
    // A value just loaded for a conversion that leaves it as it is (a number
    // for TO_NUMBER or TO_PROPERTY_KEY, a primitive for TO_PRIMITIVE, an
    // object for TO_OBJECT): the conversion is skipped.
    void SkipNeutralConversion(ScriptValue value);

    // Steps of single instructions.
    StepAnswer GetVar(InternedName* name, uint32_t skip, ScopeLookup* found);
    StepAnswer PutVar(InternedName* name, uint32_t skip, uint32_t value_depth, uint32_t pop_count);
    void FindVarHolder(InternedName* name, uint32_t skip);
    void DeclareVar(InternedName* name, unsigned attributes);
    // The base is an object or a primitive base.
    StepAnswer GetProperty(ScriptValue base, ScriptValue key, uint32_t pop_count);
    StepAnswer PutProperty(ScriptObject* object, ScriptValue key, ScriptValue value, uint32_t pop_count);
    // Acts on what a put of the value value_depth below the top answered:
    // a finished put pops pop_count values.
    StepAnswer ActOnPut(PutAnswer answer, uint32_t value_depth, uint32_t pop_count);
    // The object below the key or value; primitives are wrapped.
    StepAnswer ObjectOperand(uint32_t depth, ScriptObject** out) {
        ScriptValue operand = frame_->Below(depth);
        if (!operand.IsObject() || !operand.AsObject()) return WrapOperand(depth, out);
        *out = operand.AsObject();
        return StepAnswer::Next();
    }
    StepAnswer WrapOperand(uint32_t depth, ScriptObject** out);
    // A property read on a string, number or boolean left primitive by
    // TO_OBJECT (kToObjectBaseOnly): the answer its wrapper object would
    // give, without making it. The wrapper's own properties are the
    // primitive value and a string's length; every other key is read from
    // the wrapper's prototype. The name is null for an index key.
    GetAnswer GetPrimitiveProperty(ScriptValue base, InternedName* name, uint32_t index, ScriptValue* out);
    // The prototype of the wrapper of a string, number or boolean (null when
    // the realm has none).
    ScriptObject* PrimitivePrototype(ScriptValue base);
    StepAnswer ToObject();
    StepAnswer Equality(bool negate);
    StepAnswer Call(uint32_t argument_count, uint32_t kind);
    // A call of a built-in function with a quick form that answered: the
    // call ends as if the routine had answered at once (the same steps
    // counted), without its frames.
    bool QuickCall(NativeFunction* function, ScriptValue this_value, const ScriptValue* arguments,
                   uint32_t argument_count);
    // A call of apply or call whose this is a script function, made as
    // the call of that function with the this and arguments apply or call
    // would give it (its frames pushed here instead of by the built-in's);
    // false when the built-in must run itself (an array that is no engine
    // object or is too long: the built-in raises what is raised).
    bool ForwardsCall(NativeFunction* function, ScriptValue this_value, const ScriptValue* arguments,
                      uint32_t argument_count, StepAnswer* answer);
    // FORWARD_ARGUMENTS, the "arguments" of x.apply(y, arguments): when
    // the call below is apply of a script function and the running call
    // has no arguments object, its activation record, which ForwardsCall
    // reads the values from; else the arguments object, made now.
    void ForwardArguments();
    // A call or construction (CALL's kind) of a script function whose
    // slots share the continuation's stack (EntersLaidOut), with an object
    // (or no) this, when its code frame runs next in this interpreter: the
    // continuation, call and code frames are pushed and filled at once as
    // the call's first steps leave them, and the loop's steps counted.
    // False, with nothing changed, when the call takes the general way (the
    // frames do not fit in the block, a stack is too small, the budget ends
    // before the callee's code).
    bool EntersScriptCall(ScriptFunction* callee, ScriptObject* this_object, uint32_t argument_count, uint32_t kind);
    // The return of the code frame of a script function that EntersLaidOut
    // (kFrameReturned with the value on top, or kFrameDoneNoValue) to the
    // caller waiting at its CALL, when the caller goes on here at once: the
    // call or construct frame's last step and the continuation's are done
    // together and the caller goes on with the value. False, with nothing
    // changed, when the return takes the general way (LeaveCallee's).
    bool ReturnsFromScriptCall(int result);
    StepAnswer StartCall(ScriptFrame* continuation, ScriptFrame* own, uint32_t argument_count);
    // After the call frame's step answered the frame result: EnterCallee
    // when the call pushed a code frame of its own (the only frame above
    // the call frame, which is frame number own_number) and the budget lets
    // it run here, else what FinishCall answers.
    StepAnswer CallFrameStepped(ScriptFrame* continuation, ScriptFrame* own, uint32_t argument_count,
                                int32_t own_number, int result);
    // Ends a call whose call frame answered the frame result as the run loop
    // would: Next when this frame goes on with the call's value.
    StepAnswer FinishCall(ScriptFrame* continuation, ScriptFrame* own, uint32_t argument_count, int result);
    // Step answered something else than Next: enters the callee's code
    // frame (EnterCallee), or ends an entered frame and goes on in its
    // caller. Answers Next to go on with frame_, else the result of the
    // frame this interpreter was started on.
    StepAnswer SwitchFrames(StepAnswer step);
    // Executes the code frame from here on (the caller sets current_ and ip_).
    void EnterFrame(ScriptFrame* frame);
    // Executes the code frame on top, pushed by a call, from its start.
    void EnterCallee() {
        ++entered_;
        EnterFrame(context_->TopFrame());
        current_ = ip_ = 0;
    }
    // Whether frame_ is the code frame of a call that CALL made (Call's
    // frames below it: the call frame, the continuation at the CALL in
    // mode 3, the caller waiting at the CALL in mode 2).
    bool ReturnsToCaller();
    // The code frame of a call finished with a frame result (not a resume
    // word): the call frame below ends the call, and the caller goes on
    // (Next), enters a code frame again (EnterCallee), or stops (the
    // caller's frame result).
    StepAnswer LeaveCallee(int result);
    // LeaveCallee's way for the returns ReturnsFromScriptCall does not make.
    StepAnswer LeaveCalleeGenerally(int result);
    StepAnswer BuildApply();
    // NEW_OBJECT and NEW_ARRAY: the object of a literal, as the realm's
    // standard constructor makes it when constructed with no argument;
    // made here when the loop's steps of that call fit in the budget, else
    // through the call's frames.
    StepAnswer Construct(StandardClass which);
    StepAnswer Delete();
    StepAnswer In();
    StepAnswer Instanceof();
    void PushCallThis(InternedName* name, uint32_t skip);
    // The this value of a call whose function was just read by GET_VAR
    // (found where the lookup found it; next: the index of the word after
    // it): kept for the PUSH_CALL_THIS of the same name that follows the
    // function's type check.
    void KeepCallThis(uint32_t word, uint32_t next, const ScopeLookup& found);
    // The innermost node of the scope chain (see scope_).
    ScopeNode* Scope() {
        if (!scope_) scope_ = context_->CurrentScope();
        return scope_;
    }
    ScriptValue DefaultThis(ScriptValue function);
    StepAnswer Eval();
    StepAnswer StringOperation(Opcode opcode);
    StepAnswer PushRegExp(uint32_t index);
    StepAnswer RegExpExec();

    ExecutionContext* context_;
    CodeObject* code_;
    ScriptFrame* frame_;
    const uint32_t* words_;
    uint32_t current_ = 0;  // index of the instruction being executed
    uint32_t ip_ = 0;       // index of the next word
    // The innermost node of the current scope chain once a local was read.
    // Only WITH changes it while the frame executes: whatever runs inside a
    // step (a call answered at once included) restores the chain.
    ScopeNode* scope_ = nullptr;
    ScriptObject* global_ = nullptr;
    // The frame Run's answer belongs to (the frame it started on, or a
    // caller it returned to), and how many code frames of calls run here
    // above it (each call's caller frame waits with kCallDone, as the run
    // loop would leave it).
    ScriptFrame* entry_frame_;
    int entered_ = 0;
    // The index of the PUSH_CALL_THIS that may use call_this_holder_ (null:
    // the function's default this), or none.
    uint32_t call_this_at_ = kNoCallThis;
    ScriptObject* call_this_holder_ = nullptr;
    static constexpr uint32_t kNoCallThis = 0xFFFFFFFF;
};

// The run loop's steps of a call besides the callee's code: the caller
// leaving for the call, the call frame ending it, the continuation handing
// its result down.
inline constexpr int32_t kLoopSteps = 3;
// The budget a call needs to enter its callee's code frame here: the
// loop's steps of the call frame and its code frame, and the call's other
// steps after them.
inline constexpr int32_t kRoundSteps = 5;

inline bool Interpreter::Branch(uint32_t word, bool condition, uint32_t* ip) {
    auto code = static_cast<unsigned>(InstructionOpcode(word));
    bool on_true = code >= 3;
    if (condition != on_true) return true;
    if (code & 1) {
        *ip += InstructionU24(word);
        return true;
    }
    *ip -= InstructionU24(word);
    return !OutOfBudget();
}

inline void Interpreter::KeepCallThis(uint32_t word, uint32_t next, const ScopeLookup& found) {
    if (InstructionOpcode(words_[next]) != Opcode::kCheckType ||
        words_[next + 1] != ((word & ~0xFFu) | static_cast<uint32_t>(Opcode::kPushCallThis))) {
        return;
    }
    call_this_at_ = next + 1;
    call_this_holder_ = ObjectNodeFlag(static_cast<ObjectScopeNode*>(found.node)) == 0 ? found.holder : nullptr;
}

inline ScriptObject* Interpreter::PrimitivePrototype(ScriptValue base) {
    StandardClass which = base.IsString()   ? StandardClass::kString
                          : base.IsNumber() ? StandardClass::kNumber
                                            : StandardClass::kBoolean;
    return StandardPrototype(Global(), which);
}

inline void Interpreter::EnterFrame(ScriptFrame* frame) {
    frame_ = frame;
    frame_->resume = kResumeExecuting;
    code_ = static_cast<CodeObject*>(frame->target);
    words_ = code_->code;
    scope_ = nullptr;
    global_ = nullptr;
    call_this_at_ = kNoCallThis;
}

}  // namespace velka
