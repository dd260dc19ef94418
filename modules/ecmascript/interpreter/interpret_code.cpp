#include "ecmascript/interpreter/interpret_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/functions/script_function_call.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/interpreter/for_in.h"
#include "ecmascript/interpreter/plain_property_read.h"
#include "ecmascript/interpreter/resume_word.h"
#include "ecmascript/interpreter/step_answer.h"
#include "ecmascript/interpreter/value_operations.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/eval_source.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/global_slot_lookup.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/case_mapping.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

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

    ScriptObject* Global() { return context_->GlobalObject(); }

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
    StepAnswer BuildApply();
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
constexpr int32_t kLoopSteps = 3;

// The number of a primitive operand; numbers themselves skip the call.
double NumberOf(ScriptValue value) {
    return value.IsNumber() ? value.AsNumber() : PrimitiveToNumber(value).AsNumber();
}

// a % b for the common case of a positive integer by a positive one,
// where the integer remainder equals fmod's; else fmod with the infinite
// divisor rule.
double Remainder(double a, double b) {
    if (a > 0 && a <= 2147483647.0 && b >= 1 && b <= 2147483647.0) {
        auto x = static_cast<int32_t>(a);
        auto y = static_cast<int32_t>(b);
        if (x == a && y == b) return x % y;
    }
    return std::isinf(b) && std::isfinite(a) ? a : std::fmod(a, b);
}

// SUB, MUL, DIV or MOD of two numbers.
template <Opcode kOperation>
double Arithmetic(double a, double b) {
    if constexpr (kOperation == Opcode::kSub) {
        return a - b;
    } else if constexpr (kOperation == Opcode::kMul) {
        return a * b;
    } else if constexpr (kOperation == Opcode::kDiv) {
        return a / b;
    } else {
        return Remainder(a, b);
    }
}

double Arithmetic(Opcode opcode, double a, double b) {
    switch (opcode) {
        case Opcode::kSub:
            return Arithmetic<Opcode::kSub>(a, b);
        case Opcode::kMul:
            return Arithmetic<Opcode::kMul>(a, b);
        case Opcode::kDiv:
            return Arithmetic<Opcode::kDiv>(a, b);
        default:
            return Arithmetic<Opcode::kMod>(a, b);
    }
}

// A shift or bitwise operation (SHL to BIT_XOR) of two numbers.
template <Opcode kOperation>
double BitOperation(double a, double b) {
    int32_t x = DoubleToInt32(a);
    int32_t y = DoubleToInt32(b);
    auto count = static_cast<uint32_t>(y) & 31;
    if constexpr (kOperation == Opcode::kShl) {
        return static_cast<int32_t>(static_cast<uint32_t>(x) << count);
    } else if constexpr (kOperation == Opcode::kSar) {
        return x >> count;
    } else if constexpr (kOperation == Opcode::kShr) {
        return static_cast<uint32_t>(x) >> count;
    } else if constexpr (kOperation == Opcode::kBitAnd) {
        return x & y;
    } else if constexpr (kOperation == Opcode::kBitOr) {
        return x | y;
    } else {
        return x ^ y;
    }
}

double BitOperation(Opcode opcode, double a, double b) {
    switch (opcode) {
        case Opcode::kShl:
            return BitOperation<Opcode::kShl>(a, b);
        case Opcode::kSar:
            return BitOperation<Opcode::kSar>(a, b);
        case Opcode::kShr:
            return BitOperation<Opcode::kShr>(a, b);
        case Opcode::kBitAnd:
            return BitOperation<Opcode::kBitAnd>(a, b);
        case Opcode::kBitOr:
            return BitOperation<Opcode::kBitOr>(a, b);
        default:
            return BitOperation<Opcode::kBitXor>(a, b);
    }
}

// LT, LE, GT, GE, EQ or NE (strict or not, alike on numbers) of two numbers.
template <Opcode kTest>
bool CompareNumbers(double a, double b) {
    if constexpr (kTest == Opcode::kLt) {
        return a < b;
    } else if constexpr (kTest == Opcode::kLe) {
        return a <= b;
    } else if constexpr (kTest == Opcode::kGt) {
        return b < a;
    } else if constexpr (kTest == Opcode::kGe) {
        return b <= a;
    } else if constexpr (kTest == Opcode::kEq) {
        return a == b;
    } else {
        return a != b;
    }
}

InternedName* KeyName(ScriptValue key) {
    if (!key.IsString()) key = PrimitiveToString(key);
    return InternName(key.AsString());
}

uint32_t KeyIndex(ScriptValue key) {
    return static_cast<uint32_t>(DoubleToInt32(key.AsNumber()));
}

int32_t ClampedPosition(ScriptValue value, int32_t length) {
    double position = NumberToInteger(PrimitiveToNumber(value)).AsNumber();
    return static_cast<int32_t>(std::clamp(position, 0.0, static_cast<double>(length)));
}

// The RegExp object of a literal: made from the pattern text the first time
// the literal runs, then kept in the text's place among the constants.
StepAnswer Interpreter::PushRegExp(uint32_t index) {
    void*& constant = code_->constants->Items()[index];
    if (HeaderCellType(*HeaderOfCell(constant)) == CellType::kString) {
        auto* text = static_cast<StringValue*>(constant);
        RegExpObject* regexp = RegExpFromLiteral(StandardPrototype(Global(), StandardClass::kRegExp), text);
        if (!regexp) return Raise(kSyntaxError, kTextRegExpSyntax, std::u16string_view(StringChars(text), text->length));
        constant = regexp;
    }
    Push(ScriptValue::Object(static_cast<ScriptObject*>(constant)));
    return StepAnswer::Next();
}

// regexp string -> the match array, or null.
StepAnswer Interpreter::RegExpExec() {
    RegExpObject* regexp = AsRegExpObject(frame_->Below(1));
    if (!regexp || !Top().IsString()) return Raise(kTypeError, kTextRegExpExec);
    ArrayObject* match = RegExpExecArray(regexp, Pop().AsString());
    Top() = match ? ScriptValue::Object(match) : ScriptValue::Null();
    return StepAnswer::Next();
}

// The conditional jumps are opcodes 1 to 4: forward ones odd, those on a
// true condition from 3 up.
static_assert(static_cast<int>(Opcode::kJumpIfFalse) == 1 && static_cast<int>(Opcode::kJumpBackIfFalse) == 2 &&
              static_cast<int>(Opcode::kJumpIfTrue) == 3 && static_cast<int>(Opcode::kJumpBackIfTrue) == 4);

bool IsConditionalJump(Opcode opcode) {
    return static_cast<unsigned>(opcode) - 1u < 4u;
}

bool Interpreter::Branch(uint32_t word, bool condition, uint32_t* ip) {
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

StepAnswer Interpreter::Condition(bool result) {
    uint32_t next = words_[ip_];
    if (!IsConditionalJump(InstructionOpcode(next))) {
        Top() = ScriptValue::Boolean(result);
        return StepAnswer::Next();
    }
    Pop();
    current_ = ip_++;
    return Branch(next, result, &ip_) ? StepAnswer::Next() : ResumeAtNext();
}

// Whether a number is an array index as TO_PROPERTY_KEY leaves it (-0
// included: its key is "0" as well).
bool IsIndexNumber(double number) {
    return static_cast<uint32_t>(DoubleToInt32(number)) == number;
}

// Whether the instruction word is a conversion that leaves the value as
// it is. Numbers come first: they are what loops load most.
bool IsNeutralConversion(uint32_t word, ScriptValue value) {
    Opcode opcode = InstructionOpcode(word);
    if (value.IsNumber()) {
        return opcode == Opcode::kToNumber || opcode == Opcode::kToPrimitive ||
               (opcode == Opcode::kToPropertyKey && IsIndexNumber(value.AsNumber()));
    }
    if (value.IsObject()) return opcode == Opcode::kToObject && value.AsObject();
    return opcode == Opcode::kToPrimitive;
}

void Interpreter::SkipNeutralConversion(ScriptValue value) {
    if (IsNeutralConversion(words_[ip_], value)) ++ip_;
}

int Interpreter::Run() {
    if (frame_->resume == kResumeExecuting) return frame_->status;
    uint32_t resume = frame_->resume;
    frame_->resume = kResumeExecuting;
    current_ = ip_ = ResumeIndex(resume);
    if (ResumeMode mode = ResumeModeOf(resume); mode != ResumeMode::kRun) {
        StepAnswer answer = HandleResumeMode(mode);
        if (!answer.IsNext()) return answer.FrameResult();
    }
    if (frame_->status < kFrameReturned) return frame_->status;
    return Execute();
}

// What resuming in a mode does to the instruction at the index.
StepAnswer Interpreter::HandleResumeMode(ResumeMode mode) {
    uint32_t word = Word();
    Opcode opcode = InstructionOpcode(word);
    bool failed = frame_->status < kFrameReturned;
    if (mode == ResumeMode::kCallArguments && (opcode == Opcode::kCall || opcode == Opcode::kApply)) {
        context_->PopThis();
        return StepAnswer::Leave(frame_->status);
    }
    switch (opcode) {
        case Opcode::kCallFinally:
        case Opcode::kCallFinallyBack:
            // A return inside the finally block returns from the function:
            // the value it handed down is this frame's result as well.
            if (mode == ResumeMode::kFrameDone && frame_->status == kFrameReturned) {
                return StepAnswer::Leave(kFrameReturned);
            }
            ip_ = current_ + 1;
            return StepAnswer::Next();
        case Opcode::kTry:
            if (mode == ResumeMode::kFrameDone && frame_->status == kFrameThrew) {
                frame_->status = kFrameDoneValue;
                ip_ = current_ + 1 + InstructionU24(word);
            }
            return StepAnswer::Next();
        case Opcode::kPutVarDyn:
            if (mode == ResumeMode::kFrameDone && !failed) {
                ScriptValue converted = Pop();
                frame_->Below(2) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kEq:
        case Opcode::kNe:
            // The conversion of the value on top, or of the one below it.
            if (!failed && (mode == ResumeMode::kFrameDone || mode == ResumeMode::kCallDone)) {
                ScriptValue converted = Pop();
                frame_->Below(mode == ResumeMode::kFrameDone ? 0 : 1) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kPutVar:
        case Opcode::kPutElement:
        case Opcode::kPutProperty:
        case Opcode::kPutIndex:
        case Opcode::kToString:
        case Opcode::kToNumber:
        case Opcode::kToPrimitive:
        case Opcode::kToPropertyKey:
            if (mode == ResumeMode::kFrameDone && !failed) {
                ScriptValue converted = Pop();
                frame_->Below(0) = converted;
            }
            return StepAnswer::Next();
        case Opcode::kNewObject:
        case Opcode::kNewArray:
            if (mode == ResumeMode::kCallDone) {
                context_->PopThis();
                return StepAnswer::Leave(frame_->status);
            }
            return StepAnswer::Next();
        case Opcode::kCall:
            if (mode == ResumeMode::kCallDone) {
                ScriptValue result = Pop();
                frame_->Drop(InstructionIndex16(word) + 2);
                Push(result);
                ip_ = current_ + 1;
            }
            return StepAnswer::Next();
        case Opcode::kApply:
            if (mode == ResumeMode::kFrameDone) return BuildApply();
            if (mode == ResumeMode::kCallDone) {
                ScriptValue result = Pop();
                frame_->Drop(3);
                Push(result);
                ip_ = current_ + 1;
            }
            return StepAnswer::Next();
        default:
            return StepAnswer::Next();
    }
}

StepAnswer Interpreter::GetVar(InternedName* name, uint32_t skip, ScopeLookup* found_out) {
    ScopeLookup& found = *found_out;
    if (!context_->FindInScope(name, skip, &found)) {
        return Raise(kReferenceError, kNoErrorText, std::u16string_view(name->Chars(), name->length));
    }
    ScriptValue value;
    if (found.slot.segment) {
        value = found.slot.Value();
    } else if (found.holder->GetNameRestartable(name, &value, found.holder) == GetAnswer::kLater) {
        return ResumeHere();
    }
    Push(value);
    return StepAnswer::Next();
}

StepAnswer Interpreter::PutVar(InternedName* name, uint32_t skip, uint32_t value_depth, uint32_t pop_count) {
    ScriptValue value = frame_->Below(value_depth);
    ScopeLookup found;
    PutAnswer answer;
    if (context_->FindInScope(name, skip, &found)) {
        // Writing straight into the table only for the holder's own,
        // writable entry: a variable found on a prototype becomes an own
        // property of the holder, and a ReadOnly one keeps its value.
        PropertySlot own;
        if (found.slot.segment && found.holder->properties.FindName(name, &own) &&
            !(own.Attributes() & kAttributeReadOnly)) {
            own.segment->SetValue(own.slot, value);
            answer = PutAnswer::kDone;
        } else {
            answer = found.holder->PutNameRestartable(name, value, found.holder, 0);
        }
    } else {
        ScriptObject* global = Global();
        answer = global->PutNameRestartable(name, value, global, 0);
    }
    return ActOnPut(answer, value_depth, pop_count);
}

StepAnswer Interpreter::ActOnPut(PutAnswer answer, uint32_t value_depth, uint32_t pop_count) {
    uint32_t position = frame_->stack_count - 1 - value_depth;
    switch (answer) {
        case PutAnswer::kNeedsNumber:
            return Convert(FrameKind::kPrimitiveNumber, position);
        case PutAnswer::kNeedsString:
            return Convert(FrameKind::kPrimitiveString, position);
        case PutAnswer::kBadLength:
            return Raise(kRangeError, kTextArrayLength);
        case PutAnswer::kLater:
            return ResumeHere();
        case PutAnswer::kDone:
        case PutAnswer::kRefused:
            break;
    }
    frame_->Drop(pop_count);
    return StepAnswer::Next();
}

void Interpreter::FindVarHolder(InternedName* name, uint32_t skip) {
    ScopeLookup found;
    Push(context_->FindInScope(name, skip, &found) ? ScriptValue::Object(found.holder) : ScriptValue::Boolean(false));
}

void Interpreter::DeclareVar(InternedName* name, unsigned attributes) {
    ScopeNode* node = context_->CurrentScope();
    ScriptObject* variables = nullptr;
    for (; node; node = node->next) {
        if (HeaderCellType(*HeaderOfCell(node)) != CellType::kObjectScope) continue;
        auto* object_node = static_cast<ObjectScopeNode*>(node);
        variables = object_node->object;
        if (ObjectNodeFlag(object_node) != 0) break;
    }
    // A global object's host is not asked: the variable lives in its own table.
    if (AsGlobalObject(variables)) {
        if (!variables->ScriptObject::HasName(name, variables, nullptr)) {
            variables->ScriptObject::PutName(name, ScriptValue::Undefined(), variables, attributes);
        }
        return;
    }
    if (!variables->HasName(name, variables, nullptr)) {
        variables->PutName(name, ScriptValue::Undefined(), variables, attributes);
    }
}

// The element table of an Array the engine made and no host backs: its
// element reads are the base object's, and overwriting a present element
// leaves the length as it is, so the interpreter may use the table itself.
// Null for every other value.
PropertyTable* PlainElements(ScriptValue value) {
    constexpr HeaderWord kKindBits = kHeaderTypeMask | kHeaderHostBacked | kHeaderClassMask;
    constexpr HeaderWord kPlainArray = (static_cast<HeaderWord>(CellType::kObject) << kHeaderTypeShift) |
                                       (static_cast<HeaderWord>(ClassId::kArray) << kHeaderClassShift);
    if (!value.IsObject() || !value.AsObject()) return nullptr;
    ScriptObject* object = value.AsObject();
    if ((*HeaderOfCell(object) & kKindBits) != kPlainArray) return nullptr;
    return &object->properties;
}

// The object's own property of that name when a put overwrites it as every
// engine object's put does: writable, in an object no host backs, and not
// an Array's length (which drops elements); null for every other.
PropertySlot PlainOwnProperty(ScriptObject* object, InternedName* name) {
    HeaderWord header = *HeaderOfCell(object);
    PropertySlot slot;
    if ((header & kHeaderHostBacked) || HeaderCellType(header) != CellType::kObject ||
        (HeaderClassId(header) == static_cast<unsigned>(ClassId::kArray) &&
         name == Predefined(PredefinedName::kLength)) ||
        !object->properties.FindName(name, &slot) || (slot.Attributes() & kAttributeReadOnly)) {
        return {};
    }
    return slot;
}

// The values TO_OBJECT may leave primitive for property reads and calls.
bool IsPrimitiveBase(ScriptValue value) {
    return value.IsString() || value.IsNumber() || value.IsBoolean();
}

// Whether the wrapper of a string, number or boolean holds the property
// itself: the primitive value, and a string's length.
bool IsWrapperOwnName(ScriptValue base, const InternedName* name) {
    return name == Predefined(PredefinedName::kPrimitiveValue) ||
           (base.IsString() && name == Predefined(PredefinedName::kLength));
}

ScriptObject* Interpreter::PrimitivePrototype(ScriptValue base) {
    StandardClass which = base.IsString()   ? StandardClass::kString
                          : base.IsNumber() ? StandardClass::kNumber
                                            : StandardClass::kBoolean;
    return StandardPrototype(Global(), which);
}

GetAnswer Interpreter::GetPrimitiveProperty(ScriptValue base, InternedName* name, uint32_t index, ScriptValue* out) {
    if (name && IsWrapperOwnName(base, name)) {
        *out = base.IsString() && name == Predefined(PredefinedName::kLength)
                   ? ScriptValue::Number(base.AsString()->length)
                   : base;
        return GetAnswer::kFound;
    }
    ScriptObject* prototype = PrimitivePrototype(base);
    if (!prototype) {
        *out = ScriptValue::Undefined();
        return GetAnswer::kAbsent;
    }
    return name ? prototype->GetNameRestartable(name, out, prototype)
                : prototype->GetIndexRestartable(index, out, prototype);
}

// The operand below the key or value is not an object: its wrapper
// replaces it.
StepAnswer Interpreter::WrapOperand(uint32_t depth, ScriptObject** out) {
    ScriptValue& operand = frame_->Below(depth);
    ScriptObject* object = PrimitiveToObject(Global(), operand);
    if (!object) return Raise(kTypeError, kNoErrorText, "toObject conversion");
    operand = ScriptValue::Object(object);
    *out = object;
    return StepAnswer::Next();
}

StepAnswer Interpreter::GetProperty(ScriptValue base, ScriptValue key, uint32_t pop_count) {
    ScriptValue value;
    GetAnswer answer;
    if (IsPrimitiveBase(base)) {
        answer = key.IsNumber() ? GetPrimitiveProperty(base, nullptr, KeyIndex(key), &value)
                                : GetPrimitiveProperty(base, KeyName(key), 0, &value);
    } else {
        ScriptObject* object = base.AsObject();
        answer = key.IsNumber() ? object->GetIndexRestartable(KeyIndex(key), &value, object)
                                : object->GetNameRestartable(KeyName(key), &value, object);
    }
    if (answer == GetAnswer::kLater) return ResumeHere();
    frame_->Drop(pop_count);
    Push(value);
    return StepAnswer::Next();
}

StepAnswer Interpreter::PutProperty(ScriptObject* object, ScriptValue key, ScriptValue value, uint32_t pop_count) {
    PutAnswer answer = key.IsNumber() ? object->PutIndexRestartable(KeyIndex(key), value, object, 0)
                                      : object->PutNameRestartable(KeyName(key), value, object, 0);
    return ActOnPut(answer, 0, pop_count);
}

StepAnswer Interpreter::ToObject() {
    ScriptObject* object = PrimitiveToObject(Global(), Top());
    if (!object) return Raise(kTypeError, kNoErrorText, "toObject conversion");
    Top() = ScriptValue::Object(object);
    return StepAnswer::Next();
}

StepAnswer Interpreter::Equality(bool negate) {
    ScriptValue& a = frame_->Below(1);
    ScriptValue& b = frame_->Below(0);
    for (;;) {
        if (a.IsObject() && a.AsObject()) a = ScriptValue::Object(a.AsObject()->ResolveTarget());
        if (b.IsObject() && b.AsObject()) b = ScriptValue::Object(b.AsObject()->ResolveTarget());
        bool equal;
        if (a.tag == b.tag) {
            equal = StrictEquals(a, b);
        } else if ((a.IsUndefined() || a.IsNull()) && (b.IsUndefined() || b.IsNull())) {
            equal = true;
        } else if (a.IsNumber() && b.IsString()) {
            b = PrimitiveToNumber(b);
            continue;
        } else if (a.IsString() && b.IsNumber()) {
            a = PrimitiveToNumber(a);
            continue;
        } else if (a.IsBoolean()) {
            a = PrimitiveToNumber(a);
            continue;
        } else if (b.IsBoolean()) {
            b = PrimitiveToNumber(b);
            continue;
        } else if ((a.IsString() || a.IsNumber()) && b.IsObject()) {
            FrameKind kind = a.IsString() ? FrameKind::kPrimitiveString : FrameKind::kPrimitiveNumber;
            return Convert(kind, frame_->stack_count - 1, ResumeMode::kFrameDone);
        } else if (a.IsObject() && (b.IsString() || b.IsNumber())) {
            FrameKind kind = b.IsString() ? FrameKind::kPrimitiveString : FrameKind::kPrimitiveNumber;
            return Convert(kind, frame_->stack_count - 2, ResumeMode::kCallDone);
        } else {
            equal = false;
        }
        frame_->Drop(2);
        Push(ScriptValue::Boolean(equal != negate));
        return StepAnswer::Next();
    }
}

[[gnu::noinline]] StepAnswer Interpreter::Call(uint32_t argument_count, uint32_t kind) {
    if (OutOfBudget()) return ResumeHere();
    ScriptValue function = frame_->Below(argument_count + 1);
    ScriptValue this_value = frame_->Below(argument_count);
    if (!function.IsObject() || !function.AsObject()) {
        return Raise(kTypeError, kind == kCallConstruct ? kTextNoConstruct : kTextNoCall);
    }
    // A method call on a primitive base gets the base's wrapper as its this;
    // a native method gets the primitive, wrapped only if it asks for the
    // object.
    const ScriptValue* arguments = frame_->stack_data + frame_->stack_count - argument_count;
    if (kind != kCallConstruct && HeaderCellType(*HeaderOfCell(function.AsObject())) == CellType::kNativeFunction &&
        QuickCall(static_cast<NativeFunction*>(function.AsObject()), this_value, arguments, argument_count)) {
        return StepAnswer::Next();
    }
    ScriptObject* this_object = nullptr;
    bool primitive_this = false;
    if (this_value.IsObject()) {
        this_object = this_value.AsObject();
    } else if (IsPrimitiveBase(this_value)) {
        primitive_this = HeaderCellType(*HeaderOfCell(function.AsObject())) == CellType::kNativeFunction;
        if (!primitive_this) this_object = PrimitiveToObject(Global(), this_value);
    }
    ScriptFrame* continuation = context_->PushContinuation(ResumeWord(current_, ResumeMode::kCallArguments));
    if (argument_count > continuation->stack_capacity) continuation->Reserve(argument_count);
    // Mostly a few values: a plain loop beats the library's copy call.
    for (uint32_t i = 0; i < argument_count; ++i) continuation->stack_data[i] = arguments[i];
    continuation->stack_count = argument_count;
    ScriptFrame* own = kind == kCallConstruct
                           ? context_->PushFrame(FrameKind::kConstruct, function.AsObject())
                           : context_->PushFrame(FrameKind::kCall, function.AsObject(), kind == kCallWithThis ? 1 : 0);
    if (primitive_this) {
        context_->PushPrimitiveThis(this_value);
    } else {
        context_->PushThis(this_object);
    }
    return StartCall(continuation, own, argument_count);
}

bool Interpreter::QuickCall(NativeFunction* function, ScriptValue this_value, const ScriptValue* arguments,
                            uint32_t argument_count) {
    ScriptValue answer;
    if (!function->quick_routine || context_->budget < kLoopSteps ||
        !function->quick_routine(this_value, arguments, argument_count, function->magic, &answer)) {
        return false;
    }
    context_->budget -= kLoopSteps;
    frame_->Drop(argument_count + 2);
    Push(answer);
    frame_->status = kFrameReturned;
    return true;
}

// One step of a call frame, as the run loop runs it; the calls of script
// and built-in functions without the virtual call.
[[gnu::always_inline]] inline int CallFrameStep(ExecutionContext* context, ScriptObject* target, ScriptFrame* continuation,
                                                ScriptFrame* own) {
    if (own->kind == FrameKind::kConstruct) return target->Construct(continuation, own);
    if (ScriptFunction* function = AsScriptFunction(target)) return function->CallStep(context, continuation, own);
    if (HeaderCellType(*HeaderOfCell(target)) == CellType::kNativeFunction) {
        return static_cast<NativeFunction*>(target)->NativeFunction::Call(continuation, own);
    }
    return target->Call(continuation, own);
}

[[gnu::always_inline]] inline StepAnswer Interpreter::FinishCall(ScriptFrame* continuation, ScriptFrame* own,
                                                               uint32_t argument_count, int result) {
    frame_->resume = kResumeExecuting;
    if (result == kFrameReturned && context_->budget >= kLoopSteps) {
        ScriptValue value = own->Top();
        context_->PopFrame();
        context_->PopFrame();
        context_->PopThis();
        context_->budget -= kLoopSteps;
        frame_->Drop(argument_count + 2);
        Push(value);
        frame_->status = kFrameReturned;
        return StepAnswer::Next();
    }
    if (result == kFrameAborted) {
        // The loop stops at once and leaves the call frame as it is.
        frame_->resume = ResumeWord(current_, ResumeMode::kCallDone);
        return StepAnswer::Leave(kFrameAborted);
    }
    context_->budget -= 1;
    if (result >= 0) {
        own->resume = static_cast<uint32_t>(result);
    } else {
        if (result != kFrameDoneNoValue) continuation->Push(own->Top());
        context_->PopFrame();
        continuation->status = result;
    }
    return ResumeHere(ResumeMode::kCallDone);
}

[[gnu::always_inline]] inline StepAnswer Interpreter::CallFrameStepped(ScriptFrame* continuation, ScriptFrame* own,
                                                                     uint32_t argument_count, int32_t own_number,
                                                                     int result) {
    // Running the code frame is two steps of the loop (the call frame, its
    // code frame); the call's other steps must still fit in the budget.
    constexpr int32_t kRoundSteps = 5;
    if (result >= 0 && context_->budget >= kRoundSteps && context_->frame_count == own_number + 1 &&
        context_->TopFrame()->kind == FrameKind::kCode) {
        own->resume = static_cast<uint32_t>(result);
        context_->budget -= 2;
        return StepAnswer::EnterCallee();
    }
    return FinishCall(continuation, own, argument_count, result);
}

// The call frame's first step runs here, as the run loop would run it next.
// A call that answers at once (a built-in function, mostly) then ends
// here too: the loop's three steps (this frame leaving for the call, the
// call frame, the continuation handing its result down) are counted
// against the budget as the loop counts them, and this frame goes on with
// the result. A script function's code frame runs next in this
// interpreter (EnterCallee), without nesting on the native stack.
// Otherwise the step's result is left as the loop leaves it.
StepAnswer Interpreter::StartCall(ScriptFrame* continuation, ScriptFrame* own, uint32_t argument_count) {
    if (context_->budget < kLoopSteps) return ResumeHere(ResumeMode::kCallDone);
    // A status thrown inside the call finds this frame as the loop would
    // have left it.
    frame_->resume = ResumeWord(current_, ResumeMode::kCallDone);
    int32_t own_number = context_->frame_count;
    int result = CallFrameStep(context_, static_cast<ScriptObject*>(own->target), continuation, own);
    return CallFrameStepped(continuation, own, argument_count, own_number, result);
}

[[gnu::noinline]] StepAnswer Interpreter::SwitchFrames(StepAnswer step) {
    for (;;) {
        if (step.IsEnterCallee()) {
            EnterCallee();
            return StepAnswer::Next();
        }
        if (step.IsNext()) return step;
        int result = step.FrameResult();
        if (result == kFrameAborted) return step;
        if (entered_ == 0) {
            // The frame the loop ran returns to its caller here when the
            // loop would run the caller next in this slice (the code
            // frame's, call frame's and continuation's steps fit in the
            // budget).
            if (result != kFrameReturned || context_->budget < kLoopSteps || !ReturnsToCaller()) return step;
        } else if (result >= 0) {
            // Frames for the loop: the entered frames wait where they stand.
            frame_->resume = static_cast<uint32_t>(result);
            return StepAnswer::Leave(static_cast<int>(entry_frame_->resume));
        }
        step = LeaveCallee(result);
    }
}

bool Interpreter::ReturnsToCaller() {
    if (context_->frame_count < 4) return false;
    ScriptFrame* own = context_->FrameBelow(frame_);
    if (own->kind != FrameKind::kCall && own->kind != FrameKind::kConstruct) return false;
    ScriptFrame* continuation = context_->FrameBelow(own);
    if (continuation->kind != FrameKind::kCode || ResumeModeOf(continuation->resume) != ResumeMode::kCallArguments) {
        return false;
    }
    ScriptFrame* caller = context_->FrameBelow(continuation);
    uint32_t index = ResumeIndex(continuation->resume);
    return caller->kind == FrameKind::kCode && caller->target == continuation->target &&
           caller->resume == ResumeWord(index, ResumeMode::kCallDone) &&
           InstructionOpcode(static_cast<CodeObject*>(caller->target)->code[index]) == Opcode::kCall;
}

inline void Interpreter::EnterFrame(ScriptFrame* frame) {
    frame_ = frame;
    frame_->resume = kResumeExecuting;
    code_ = static_cast<CodeObject*>(frame->target);
    words_ = code_->code;
    scope_ = nullptr;
    call_this_at_ = kNoCallThis;
}

StepAnswer Interpreter::LeaveCallee(int result) {
    ScriptFrame* own = context_->FrameBelow(frame_);
    if (result != kFrameDoneNoValue) own->Push(frame_->Top());
    context_->PopFrame();
    own->status = result;
    ScriptFrame* continuation;
    ScriptFrame* caller;
    context_->FramesBelowTop(&continuation, &caller);
    current_ = ResumeIndex(caller->resume);
    ip_ = current_ + 1;
    if (entered_ > 0) {
        --entered_;
    } else {
        entry_frame_ = caller;
    }
    EnterFrame(caller);
    int32_t own_number = context_->frame_count;
    int call_result = CallFrameStep(context_, static_cast<ScriptObject*>(own->target), continuation, own);
    return CallFrameStepped(continuation, own, InstructionIndex16(Word()), own_number, call_result);
}

// The continuation frame of an apply: the function, this value and
// argument array are on the frame below.
StepAnswer Interpreter::BuildApply() {
    ScriptFrame* below = context_->FrameBelow(frame_);
    ScriptValue function = below->Below(2);
    ScriptValue this_value = below->Below(1);
    ScriptValue array = below->Below(0);
    if (!function.IsObject() || !function.AsObject()) return Raise(kTypeError, kTextNoCall);
    ScriptObject* this_object = this_value.IsObject() ? this_value.AsObject() : PrimitiveToObject(Global(), this_value);
    if (!this_object) this_object = Global();
    if (!array.IsUndefined() && !array.IsNull()) {
        if (!array.IsObject()) return Raise(kTypeError, kTextApplyArguments);
        ScriptObject* elements = array.AsObject();
        ScriptValue length;
        elements->GetName(Predefined(PredefinedName::kLength), &length, elements);
        int32_t count = length.IsNumber() ? ValueToInt32(length) : 0;
        for (int32_t i = 0; i < count; ++i) {
            ScriptValue element;
            elements->GetIndex(static_cast<uint32_t>(i), &element, elements);
            Push(element);
        }
    }
    context_->PushThis(this_object);
    context_->PushFrame(FrameKind::kCall, function.AsObject(), this_value.IsObject() ? 1 : 0);
    return ResumeHere(ResumeMode::kCallArguments);
}

StepAnswer Interpreter::Construct(StandardClass which) {
    ScriptObject* global = Global();
    ScriptObject* constructor = StandardConstructor(global, which);
    if (!constructor) return Raise(kTypeError, kTextNoConstruct);
    context_->PushThis(global);
    context_->PushContinuation(ResumeWord(current_, ResumeMode::kCallDone));
    context_->PushFrame(FrameKind::kConstruct, constructor);
    return ResumeAtNext();
}

StepAnswer Interpreter::Delete() {
    ScriptValue key = Pop();
    ScriptValue base = Pop();
    bool deleted = true;
    if (base.IsObject() && base.AsObject()) {
        ScriptObject* object = base.AsObject();
        if (key.IsNumber()) {
            deleted = object->DeleteIndex(KeyIndex(key)) != 0;
        } else {
            if (!key.IsString()) key = PrimitiveToString(key);
            InternedName* name = EngineState().name_table.FindString(key.AsString());
            if (name) deleted = object->DeleteName(name) != 0;
        }
    }
    Push(ScriptValue::Boolean(deleted));
    return StepAnswer::Next();
}

StepAnswer Interpreter::In() {
    ScriptValue target = Pop();
    ScriptValue key = Pop();
    if (!target.IsObject() || !target.AsObject()) return Raise(kTypeError, kNoErrorText, "object required");
    ScriptObject* object = target.AsObject();
    uint32_t index;
    bool is_index = false;
    if (key.IsNumber()) {
        index = ValueToUint32(key);
        is_index = static_cast<double>(index) == key.AsNumber();
    } else if (key.IsString()) {
        is_index = TextIsArrayIndex(StringChars(key.AsString()), key.AsString()->length, &index);
    }
    int found = is_index ? object->HasIndex(index, object, nullptr)
                        : object->HasName(KeyName(key), object, nullptr);
    Push(ScriptValue::Boolean(found != 0));
    return StepAnswer::Next();
}

StepAnswer Interpreter::Instanceof() {
    ScriptValue constructor = Pop();
    ScriptValue value = Pop();
    int answer = constructor.IsObject() && constructor.AsObject() ? constructor.AsObject()->HasInstance(value)
                                                                   : kHasInstanceUnanswered;
    if (answer == kHasInstanceUnanswered) return Raise(kTypeError, kTextInstanceofTarget);
    Push(ScriptValue::Boolean(answer == 0));
    return StepAnswer::Next();
}

ScriptValue Interpreter::DefaultThis(ScriptValue function) {
    if (function.IsObject() && function.AsObject()) {
        // The cell header tells the engine's own functions apart: a native
        // function has a cell type of its own, and a script function is the
        // only Function-class object that no host backs.
        ScriptObject* object = function.AsObject();
        if (ScriptFunction* script_function = AsScriptFunction(object)) {
            return ScriptValue::Object(ScriptFunctionGlobal(script_function));
        }
        if (HeaderCellType(*HeaderOfCell(object)) == CellType::kNativeFunction) {
            if (ScriptObject* global = NativeFunctionGlobal(object)) return ScriptValue::Object(global);
        }
    }
    return ScriptValue::Object(Global());
}

void Interpreter::KeepCallThis(uint32_t word, uint32_t next, const ScopeLookup& found) {
    if (InstructionOpcode(words_[next]) != Opcode::kCheckType ||
        words_[next + 1] != ((word & ~0xFFu) | static_cast<uint32_t>(Opcode::kPushCallThis))) {
        return;
    }
    call_this_at_ = next + 1;
    call_this_holder_ = ObjectNodeFlag(static_cast<ObjectScopeNode*>(found.node)) == 0 ? found.holder : nullptr;
}

void Interpreter::PushCallThis(InternedName* name, uint32_t skip) {
    if (current_ == call_this_at_) {
        call_this_at_ = kNoCallThis;
        Push(call_this_holder_ ? ScriptValue::Object(call_this_holder_) : DefaultThis(Top()));
        return;
    }
    ScopeLookup found;
    if (context_->FindInScope(name, skip, &found) && ObjectNodeFlag(static_cast<ObjectScopeNode*>(found.node)) == 0) {
        Push(ScriptValue::Object(found.holder));
    } else {
        Push(DefaultThis(Top()));
    }
}

StepAnswer Interpreter::Eval() {
    ScriptValue source = Pop();
    if (!source.IsString()) {
        Push(source);
        return StepAnswer::Next();
    }
    if (EvalSource(code_, frame_, source.AsString())) return ResumeAtNext();
    frame_->resume = ResumeWord(current_);
    return StepAnswer::Leave(kFrameThrew);
}

StepAnswer Interpreter::StringOperation(Opcode opcode) {
    switch (opcode) {
        case Opcode::kStringCopy: {
            StringValue* string = Top().AsString();
            Top() = ScriptValue::String(NewString(StringChars(string), static_cast<int>(string->length)));
            break;
        }
        case Opcode::kStringUpper:
        case Opcode::kStringLower: {
            StringValue* string = Top().AsString();
            char16_t* chars = GetChars(string);
            if (opcode == Opcode::kStringUpper) {
                ToUpperCaseInPlace(chars, string->length);
            } else {
                ToLowerCaseInPlace(chars, string->length);
            }
            break;
        }
        case Opcode::kStringLength:
            Top() = ScriptValue::Number(Top().AsString()->length);
            break;
        case Opcode::kStringCharAt:
        case Opcode::kStringCharCodeAt: {
            double position = NumberToInteger(PrimitiveToNumber(Pop())).AsNumber();
            StringValue* string = Top().AsString();
            bool inside = position >= 0 && position < string->length;
            if (opcode == Opcode::kStringCharAt) {
                Top() = ScriptValue::String(inside ? Substring(string, static_cast<int>(position), 1)
                                                   : NewStringOfLength(0));
            } else {
                Top() = ScriptValue::Number(inside ? StringChars(string)[static_cast<uint32_t>(position)]
                                                   : EngineState().nan_value);
            }
            break;
        }
        case Opcode::kStringIndexOf: {
            ScriptValue position_value = Pop();
            StringValue* search = Pop().AsString();
            StringValue* string = Top().AsString();
            int32_t start = ClampedPosition(position_value, static_cast<int32_t>(string->length));
            int32_t found = -1;
            for (uint32_t i = static_cast<uint32_t>(start); i + search->length <= string->length; ++i) {
                if (StringMatchesAt(string, search, i)) {
                    found = static_cast<int32_t>(i);
                    break;
                }
            }
            Top() = ScriptValue::Number(found);
            break;
        }
        case Opcode::kStringSubstring: {
            ScriptValue end_value = Pop();
            ScriptValue start_value = Pop();
            StringValue* string = Top().AsString();
            int32_t length = static_cast<int32_t>(string->length);
            int32_t start = ClampedPosition(start_value, length);
            int32_t end = ClampedPosition(end_value, length);
            if (start > end) std::swap(start, end);
            Top() = ScriptValue::String(Substring(string, start, end - start));
            break;
        }
        default: {
            double b = PrimitiveToNumber(Pop()).AsNumber();
            double a = PrimitiveToNumber(Top()).AsNumber();
            double result;
            if (std::isnan(a) || std::isnan(b)) {
                result = EngineState().nan_value;
            } else if (opcode == Opcode::kNumberMax) {
                result = b > a ? b : a;
            } else {
                result = b < a ? b : a;
            }
            Top() = ScriptValue::Number(result);
            break;
        }
    }
    return StepAnswer::Next();
}

#define VELKA_STEP(expression)                                                \
    do {                                                                      \
        if (StepAnswer step_ = (expression); !step_.IsNext()) return step_; \
    } while (0)

[[gnu::always_inline]] inline StepAnswer Interpreter::Step(uint32_t word) {
    switch (InstructionOpcode(word)) {
        case Opcode::kNop:
        case Opcode::kUnassigned70:
            break;
        case Opcode::kJumpIfFalse:
        case Opcode::kJumpIfTrue:
        case Opcode::kJumpBackIfFalse:
        case Opcode::kJumpBackIfTrue:
            if (!Branch(word, Pop().AsBoolean(), &ip_)) return ResumeAtNext();
            break;
        case Opcode::kJump:
            ip_ += InstructionU24(word);
            break;
        case Opcode::kJumpBack:
            ip_ -= InstructionU24(word);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        case Opcode::kReturn:
            return StepAnswer::Leave(kFrameReturned);
        case Opcode::kTry:
            context_->PushContinuation(ResumeWord(ip_));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kLeaveTry:
        case Opcode::kLeaveFinally:
            context_->FrameBelow(frame_)->resume = ResumeWord(ip_);
            return StepAnswer::Leave(kFrameDoneNoValue);
        case Opcode::kThrow:
            frame_->resume = ResumeWord(current_);
            return StepAnswer::Leave(kFrameThrew);
        case Opcode::kCallFinally:
            context_->PushContinuation(ResumeWord(ip_ + InstructionU24(word)));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kCallFinallyBack:
            context_->PushContinuation(ResumeWord(ip_ - InstructionU24(word)));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kEndFinally:
            return StepAnswer::Leave(kFrameDoneNoValue);
        case Opcode::kPushWith: {
            ScriptValue object = Pop();
            ObjectScopeNode* node = NewObjectNode(object.AsObject(), 0);
            node->next = context_->CurrentScope();
            context_->SetCurrentScope(node);
            scope_ = node;
            break;
        }
        case Opcode::kPopWith:
            context_->SetCurrentScope(context_->CurrentScope()->next);
            scope_ = context_->CurrentScope();
            break;
        case Opcode::kDup:
            Push(Top());
            break;
        case Opcode::kDup2: {
            ScriptValue a = frame_->Below(1);
            ScriptValue b = frame_->Below(0);
            Push(a);
            Push(b);
            break;
        }
        case Opcode::kPop:
            Pop();
            break;
        case Opcode::kSwap:
            std::swap(frame_->Below(0), frame_->Below(1));
            break;
        case Opcode::kUnrot3: {
            // a b c -> c a b
            ScriptValue c = frame_->Below(0);
            frame_->Below(0) = frame_->Below(1);
            frame_->Below(1) = frame_->Below(2);
            frame_->Below(2) = c;
            break;
        }
        case Opcode::kUnrot4: {
            ScriptValue d = frame_->Below(0);
            frame_->Below(0) = frame_->Below(1);
            frame_->Below(1) = frame_->Below(2);
            frame_->Below(2) = frame_->Below(3);
            frame_->Below(3) = d;
            break;
        }
        case Opcode::kRot3: {
            // a b c -> b c a
            ScriptValue a = frame_->Below(2);
            frame_->Below(2) = frame_->Below(1);
            frame_->Below(1) = frame_->Below(0);
            frame_->Below(0) = a;
            break;
        }
        case Opcode::kPushObject: {
            void* object = Constant(InstructionU24(word));
            Push(ScriptValue::Object(static_cast<ScriptObject*>(object)));
            break;
        }
        case Opcode::kPushString:
            Push(ScriptValue::String(static_cast<StringValue*>(Constant(InstructionU24(word)))));
            break;
        case Opcode::kPushRegExp:
            VELKA_STEP(PushRegExp(InstructionU24(word)));
            break;
        case Opcode::kPushUndefined:
            Push(ScriptValue::Undefined());
            break;
        case Opcode::kPushNull:
            Push(ScriptValue::Null());
            break;
        case Opcode::kPushBoolean:
            Push(ScriptValue::Boolean(InstructionS24(word) != 0));
            break;
        case Opcode::kPushInt:
            Push(ScriptValue::Number(InstructionS24(word)));
            break;
        case Opcode::kPushDouble: {
            uint64_t bits = words_[ip_] | (static_cast<uint64_t>(words_[ip_ + 1]) << 32);
            ip_ += 2;
            Push(ScriptValue::Number(std::bit_cast<double>(bits)));
            break;
        }
        case Opcode::kNewObject:
            return Construct(StandardClass::kObject);
        case Opcode::kNewArray:
            return Construct(StandardClass::kArray);
        case Opcode::kMakeClosure: {
            auto* function_template = static_cast<FunctionTemplate*>(Constant(InstructionU24(word)));
            ScriptObject* global = Global();
            Push(ScriptValue::Object(NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction),
                                                       context_->CurrentScope(), function_template)));
            break;
        }
        case Opcode::kForInEnumerate: {
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(0, &object));
            Top() = EnumerateForIn(object, StandardPrototype(Global(), StandardClass::kArray));
            break;
        }
        case Opcode::kForInNext: {
            auto counter = static_cast<uint32_t>(Pop().AsNumber());
            Top() = ForInKeyAt(Top(), counter);
            break;
        }
        case Opcode::kLoadLocal:
        case Opcode::kStoreLocal: {
            ScopeNode* node = Scope();
            for (uint32_t depth = InstructionDepth8(word); depth > 0; --depth) node = node->next;
            ScriptValue& slot = static_cast<ValueArrayNode*>(node)->values[InstructionIndex16(word)];
            if (InstructionOpcode(word) == Opcode::kLoadLocal) {
                ScriptValue value = slot;
                Push(value);
                SkipNeutralConversion(value);
            } else {
                slot = Pop();
            }
            break;
        }
        case Opcode::kGetVar: {
            ScopeLookup found;
            VELKA_STEP(GetVar(NameConstant(InstructionIndex16(word)), InstructionDepth8(word), &found));
            KeepCallThis(word, ip_, found);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetVarDyn: {
            auto skip = static_cast<uint32_t>(frame_->Below(0).AsNumber());
            auto index = static_cast<uint32_t>(frame_->Below(1).AsNumber());
            ScopeLookup found;
            VELKA_STEP(GetVar(NameConstant(index), skip, &found));
            ScriptValue value = Pop();
            frame_->Drop(2);
            Push(value);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kPutVar:
            VELKA_STEP(PutVar(NameConstant(InstructionIndex16(word)), InstructionDepth8(word), 0, 1));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        case Opcode::kPutVarDyn: {
            auto skip = static_cast<uint32_t>(frame_->Below(0).AsNumber());
            auto index = static_cast<uint32_t>(frame_->Below(1).AsNumber());
            VELKA_STEP(PutVar(NameConstant(index), skip, 2, 3));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kFindVarHolder:
            FindVarHolder(NameConstant(InstructionIndex16(word)), InstructionDepth8(word));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        case Opcode::kFindVarHolderDyn: {
            auto skip = static_cast<uint32_t>(Pop().AsNumber());
            auto index = static_cast<uint32_t>(Pop().AsNumber());
            FindVarHolder(NameConstant(index), skip);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetElement: {
            if (!IsPrimitiveBase(frame_->Below(1))) {
                ScriptObject* object = nullptr;
                VELKA_STEP(ObjectOperand(1, &object));
            }
            VELKA_STEP(GetProperty(frame_->Below(1), Top(), 2));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kPutElement: {
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(2, &object));
            VELKA_STEP(PutProperty(object, frame_->Below(1), Top(), 3));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetProperty: {
            ScriptValue value;
            InternedName* name = NameConstant(InstructionU24(word));
            if (IsPrimitiveBase(Top())) {
                if (GetPrimitiveProperty(Top(), name, 0, &value) == GetAnswer::kLater) return ResumeHere();
                Top() = value;
                if (OutOfBudget()) return ResumeAtNext();
                break;
            }
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(0, &object));
            if (object->GetNameRestartable(name, &value, object) == GetAnswer::kLater) return ResumeHere();
            Top() = value;
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kPutProperty: {
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(1, &object));
            InternedName* name = NameConstant(InstructionU24(word));
            VELKA_STEP(ActOnPut(object->PutNameRestartable(name, Top(), object, 0), 0, 2));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kPutIndex: {
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(1, &object));
            auto index = static_cast<uint32_t>(InstructionS24(word));
            VELKA_STEP(ActOnPut(object->PutIndexRestartable(index, Top(), object, 0), 0, 2));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kDeclareVar:
        case Opcode::kDeclareVarDyn: {
            unsigned attributes = ((word & kDeclareDontEnum) ? kAttributeDontEnum : 0) |
                                  ((word & kDeclareDontDelete) ? kAttributeDontDelete : 0);
            uint32_t index = InstructionOpcode(word) == Opcode::kDeclareVar
                                 ? InstructionIndex16(word)
                                 : static_cast<uint32_t>(Pop().AsNumber());
            DeclareVar(NameConstant(index), attributes);
            break;
        }
        case Opcode::kToString:
            if (Top().IsString()) break;
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveString);
            if (InstructionU24(word) == 0) Top() = PrimitiveToString(Top());
            break;
        case Opcode::kToNumber:
            if (Top().IsNumber()) break;
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveNumber);
            if (InstructionU24(word) == 0) Top() = PrimitiveToNumber(Top());
            break;
        case Opcode::kToBoolean:
            VELKA_STEP(Condition(Top().IsObject() || PrimitiveToBoolean(Top()).AsBoolean()));
            break;
        case Opcode::kToPrimitive:
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveDefault);
            break;
        case Opcode::kToObject:
            if (Top().IsObject() && Top().AsObject()) break;
            if ((InstructionU24(word) & kToObjectBaseOnly) && IsPrimitiveBase(Top())) break;
            VELKA_STEP(ToObject());
            break;
        case Opcode::kToPropertyKey:
            if (Top().IsNumber() && IsIndexNumber(Top().AsNumber())) break;
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveString);
            Top() = ToPropertyKey(Top());
            break;
        case Opcode::kCheckType:
            if (!PassesTypeTest(Top(), InstructionS24(word))) {
                Pop();
                return Raise(kTypeError, kNoErrorText, "object required");
            }
            break;
        case Opcode::kTestType:
            VELKA_STEP(Condition(PassesTypeTest(Top(), InstructionS24(word))));
            break;
        case Opcode::kDelete:
            VELKA_STEP(Delete());
            break;
        case Opcode::kTypeof:
            Top() = TypeOfValue(Top());
            break;
        case Opcode::kPushThis: {
            ScriptObject* this_object = context_->CurrentThis();
            Push(ScriptValue::Object(this_object ? this_object : Global()));
            break;
        }
        case Opcode::kPushDefaultThis:
            Push(DefaultThis(Top()));
            break;
        case Opcode::kPushCallThis:
            PushCallThis(NameConstant(InstructionIndex16(word)), InstructionDepth8(word));
            break;
        case Opcode::kPushCallThisDyn: {
            auto skip = static_cast<uint32_t>(Pop().AsNumber());
            auto index = static_cast<uint32_t>(Pop().AsNumber());
            PushCallThis(NameConstant(index), skip);
            break;
        }
        case Opcode::kCall:
            VELKA_STEP(Call(InstructionIndex16(word), InstructionDepth8(word)));
            break;
        case Opcode::kApply:
            if (OutOfBudget()) return ResumeHere();
            context_->PushContinuation(ResumeWord(current_, ResumeMode::kFrameDone));
            return ResumeHere(ResumeMode::kCallDone);
        case Opcode::kIsDirectEval: {
            ScriptValue function = Pop();
            ScriptValue holder = Top();
            bool direct = false;
            if (function.IsObject() && function.AsObject() &&
                (*HeaderOfCell(function.AsObject()) & kHeaderEvalFunction)) {
                ScriptValue global;
                function.AsObject()->GetName(Predefined(PredefinedName::kNativeGlobal), &global, function.AsObject());
                direct = global.IsObject() && holder.IsObject() && global.AsObject() == holder.AsObject();
            }
            Top() = ScriptValue::Boolean(direct);
            break;
        }
        case Opcode::kEval:
            VELKA_STEP(Eval());
            break;
        case Opcode::kThrowReferenceError: {
            StringValue* message = Pop().AsString();
            return Raise(kReferenceError, kNoErrorText,
                         std::u16string_view(StringChars(message), message->length));
        }
        case Opcode::kNot:
            VELKA_STEP(Condition(!Top().AsBoolean()));
            break;
        case Opcode::kNegate:
            Top() = ScriptValue::Number(-NumberOf(Top()));
            break;
        case Opcode::kAddInt:
            Top() = ScriptValue::Number(NumberOf(Top()) + InstructionS24(word));
            break;
        case Opcode::kAdd: {
            ScriptValue b = Pop();
            if (b.IsNumber() && Top().IsNumber()) {
                Top() = ScriptValue::Number(Top().AsNumber() + b.AsNumber());
                break;
            }
            Top() = AddValues(Top(), b);
            break;
        }
        case Opcode::kSub:
        case Opcode::kMul:
        case Opcode::kDiv:
        case Opcode::kMod: {
            double b = NumberOf(Pop());
            double a = NumberOf(Top());
            Top() = ScriptValue::Number(Arithmetic(InstructionOpcode(word), a, b));
            break;
        }
        case Opcode::kShl:
        case Opcode::kSar:
        case Opcode::kShr:
        case Opcode::kBitAnd:
        case Opcode::kBitOr:
        case Opcode::kBitXor: {
            double b = NumberOf(Pop());
            double a = NumberOf(Top());
            Top() = ScriptValue::Number(BitOperation(InstructionOpcode(word), a, b));
            break;
        }
        case Opcode::kBitNot:
            Top() = ScriptValue::Number(~DoubleToInt32(NumberOf(Top())));
            break;
        case Opcode::kInstanceof:
            VELKA_STEP(Instanceof());
            break;
        case Opcode::kIn:
            VELKA_STEP(In());
            break;
        case Opcode::kHasProperty: {
            ScriptObject* object = nullptr;
            VELKA_STEP(ObjectOperand(0, &object));
            Top() = ScriptValue::Boolean(object->HasName(NameConstant(InstructionU24(word)), object, nullptr) != 0);
            break;
        }
        case Opcode::kLt:
        case Opcode::kGt: {
            ScriptValue b = Pop();
            ScriptValue a = Top();
            if (a.IsNumber() && b.IsNumber()) {
                VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLt ? a.AsNumber() < b.AsNumber()
                                                                            : b.AsNumber() < a.AsNumber()));
                break;
            }
            VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLt ? LessThan(a, b, false)
                                                                        : LessThan(b, a, false)));
            break;
        }
        case Opcode::kLe:
        case Opcode::kGe: {
            ScriptValue b = Pop();
            ScriptValue a = Top();
            if (a.IsNumber() && b.IsNumber()) {
                VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLe ? a.AsNumber() <= b.AsNumber()
                                                                            : b.AsNumber() <= a.AsNumber()));
                break;
            }
            VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLe ? LessThan(a, b, true)
                                                                        : LessThan(b, a, true)));
            break;
        }
        case Opcode::kStrictEq:
        case Opcode::kStrictNe: {
            ScriptValue b = Pop();
            bool equal = StrictEquals(Top(), b);
            VELKA_STEP(Condition(equal == (InstructionOpcode(word) == Opcode::kStrictEq)));
            break;
        }
        case Opcode::kEq:
        case Opcode::kNe:
            if (Top().IsNumber() && frame_->Below(1).IsNumber()) {
                bool equal = frame_->Below(1).AsNumber() == Pop().AsNumber();
                VELKA_STEP(Condition(equal == (InstructionOpcode(word) == Opcode::kEq)));
                break;
            }
            VELKA_STEP(Equality(InstructionOpcode(word) == Opcode::kNe));
            break;
        case Opcode::kRegExpExec:
            VELKA_STEP(RegExpExec());
            break;
        default:
            VELKA_STEP(StringOperation(InstructionOpcode(word)));
            break;
    }
    return StepAnswer::Next();
}

// The code address of each instruction byte's handler in Execute.
using DispatchTable = std::array<const void*, 256>;

struct FastHandler {
    Opcode opcode;
    const void* code;
};

// Every instruction byte runs at step but those that have a fast handler.
DispatchTable MakeDispatchTable(const void* step, std::initializer_list<FastHandler> handlers) {
    DispatchTable table;
    table.fill(step);
    for (const FastHandler& handler : handlers) table[static_cast<size_t>(handler.opcode)] = handler.code;
    return table;
}

// Each fast handler ends by reading the next instruction and jumping to its
// handler.
#define VELKA_NEXT()                       \
    do {                                   \
        word = words[ip++];                \
        goto* dispatch[word & 0xFF];       \
    } while (false)

// The instructions that run most often run here on plain values with the
// stack's top and the instruction index in locals. Common subexpressions
// are not searched across handlers: hoisted to the jumps between them, they
// would hold registers through every jump that the handlers then lack. Any other instruction,
// or one of these on other values or with a full stack, runs as a Step
// with the frame brought up to date first (ip is then still the index after
// the instruction's word).
[[gnu::optimize("no-gcse")]] int Interpreter::Execute() {
    static const DispatchTable kDispatch = MakeDispatchTable(
        &&step, {
                    {Opcode::kLoadLocal, &&load_local},
                    {Opcode::kStoreLocal, &&store_local},
                    {Opcode::kGetVar, &&get_var},
                    {Opcode::kPutVar, &&put_var},
                    {Opcode::kPushInt, &&push_int},
                    {Opcode::kPushUndefined, &&push_undefined},
                    {Opcode::kPushNull, &&push_null},
                    {Opcode::kPushBoolean, &&push_boolean},
                    {Opcode::kPushString, &&push_string},
                    {Opcode::kPushDouble, &&push_double},
                    {Opcode::kPushThis, &&push_this},
                    {Opcode::kCheckType, &&check_type},
                    {Opcode::kDup, &&dup},
                    {Opcode::kDup2, &&dup2},
                    {Opcode::kPop, &&pop},
                    {Opcode::kSwap, &&swap},
                    {Opcode::kJump, &&jump},
                    {Opcode::kJumpBack, &&jump_back},
                    {Opcode::kJumpIfFalse, &&conditional_jump},
                    {Opcode::kJumpIfTrue, &&conditional_jump},
                    {Opcode::kJumpBackIfFalse, &&conditional_jump},
                    {Opcode::kJumpBackIfTrue, &&conditional_jump},
                    {Opcode::kToNumber, &&to_number},
                    {Opcode::kToPrimitive, &&to_primitive},
                    {Opcode::kToObject, &&to_object},
                    {Opcode::kToPropertyKey, &&to_property_key},
                    {Opcode::kNegate, &&negate},
                    {Opcode::kAddInt, &&add_int},
                    {Opcode::kAdd, &&add},
                    {Opcode::kSub, &&sub},
                    {Opcode::kMul, &&mul},
                    {Opcode::kDiv, &&div},
                    {Opcode::kMod, &&mod},
                    {Opcode::kShl, &&shl},
                    {Opcode::kSar, &&sar},
                    {Opcode::kShr, &&shr},
                    {Opcode::kBitAnd, &&bit_and},
                    {Opcode::kBitOr, &&bit_or},
                    {Opcode::kBitXor, &&bit_xor},
                    {Opcode::kLt, &&lt},
                    {Opcode::kLe, &&le},
                    {Opcode::kGt, &&gt},
                    {Opcode::kGe, &&ge},
                    {Opcode::kStrictEq, &&eq},
                    {Opcode::kEq, &&eq},
                    {Opcode::kStrictNe, &&ne},
                    {Opcode::kNe, &&ne},
                    {Opcode::kToBoolean, &&to_boolean},
                    {Opcode::kNot, &&logical_not},
                    {Opcode::kGetProperty, &&get_property},
                    {Opcode::kPutProperty, &&put_property},
                    {Opcode::kGetElement, &&get_element},
                    {Opcode::kPutElement, &&put_element},
                    {Opcode::kPutIndex, &&put_index},
                    {Opcode::kPushCallThis, &&push_call_this},
                    {Opcode::kCall, &&call},
                    {Opcode::kReturn, &&return_},
                });
    const void* const* dispatch = kDispatch.data();

    ScriptValue* base = frame_->stack_data;
    ScriptValue* top = base + frame_->stack_count;  // above the top value
    ScriptValue* end = base + frame_->stack_capacity;
    uint32_t ip = ip_;
    const uint32_t* words = words_;
    uint32_t word = 0;
    // What a step answered.
    StepAnswer result = StepAnswer::Next();
    // The index of the number key on top, for an element read.
    uint32_t element_index = 0;
    // What an element put answered, and how many values it pops.
    PutAnswer put_answer = PutAnswer::kDone;
    uint32_t put_count = 0;
    // The values of the innermost node when it is a value array (the only
    // node a local of depth 0 is read from); a step may move them or change
    // the node, so they are looked up again after each step.
    ScriptValue* locals = nullptr;
    auto find_locals = [&] {
        ScopeNode* node = Scope();
        locals = node && HeaderCellType(*HeaderOfCell(node)) == CellType::kValueArray
                     ? static_cast<ValueArrayNode*>(node)->values
                     : nullptr;
    };
    // Leaves the frame as a Step would that answers a resume word at ip.
    auto stop_at = [&](uint32_t index) {
        frame_->stack_count = static_cast<uint32_t>(top - base);
        return SwitchFrames(StepAnswer::Leave(static_cast<int>(ResumeWord(index)))).FrameResult();
    };
    // As Condition: the result of a test replaces the top, or a conditional
    // jump that follows takes it at once; false when a backward jump used
    // up the budget.
    auto condition = [&](bool result) {
        uint32_t next = words[ip];
        if (!IsConditionalJump(InstructionOpcode(next))) {
            top[-1] = ScriptValue::Boolean(result);
            return true;
        }
        --top;
        ++ip;
        return Branch(next, result, &ip);
    };
    // A result that replaces the top, or goes straight to the local of
    // depth 0 that a STORE_LOCAL after it pops it into.
    auto store_result = [&](ScriptValue value) {
        uint32_t next = words[ip];
        if (InstructionOpcode(next) == Opcode::kStoreLocal && InstructionDepth8(next) == 0) {
            ++ip;
            --top;
            locals[InstructionIndex16(next)] = value;
            return;
        }
        top[-1] = value;
    };
    auto local_slot = [&]() -> ScriptValue& {
        uint32_t depth = InstructionDepth8(word);
        if (depth == 0) return locals[InstructionIndex16(word)];
        ScopeNode* node = Scope();
        for (; depth > 0; --depth) node = node->next;
        return static_cast<ValueArrayNode*>(node)->values[InstructionIndex16(word)];
    };
    find_locals();
    VELKA_NEXT();

load_local: {
    if (top == end) goto step;
    ScriptValue value = local_slot();
    *top++ = value;
    word = words[ip];
    if (value.IsNumber() && InstructionOpcode(word) == Opcode::kToPropertyKey) {
        // A key that is an index already: the element read that mostly
        // follows takes the index as it is.
        element_index = static_cast<uint32_t>(DoubleToInt32(value.AsNumber()));
        if (element_index == value.AsNumber()) {
            word = words[++ip];
            ++ip;
            if (InstructionOpcode(word) == Opcode::kGetElement) goto get_element_at;
            goto* dispatch[word & 0xFF];
        }
    } else if (IsNeutralConversion(word, value)) {
        ++ip;
    }
    // Operands are mostly loaded in pairs: the second load is reached by a
    // plain jump.
    word = words[ip++];
    if (InstructionOpcode(word) == Opcode::kLoadLocal) goto load_local;
    goto* dispatch[word & 0xFF];
}
store_local:
    local_slot() = *--top;
    VELKA_NEXT();
get_var: {
    // A global variable found before in its slot.
    ScopeLookup found;
    if (top == end || !FindCachedGlobal(SkipScopeNodes(Scope(), InstructionDepth8(word)),
                                        NameConstant(InstructionIndex16(word)), &found)) {
        goto step;
    }
    *top++ = found.slot.Value();
    KeepCallThis(word, ip, found);
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
put_var: {
    // A writable global variable found before in its slot.
    ScopeLookup found;
    if (!FindCachedGlobal(SkipScopeNodes(Scope(), InstructionDepth8(word)), NameConstant(InstructionIndex16(word)),
                          &found) ||
        (found.slot.Attributes() & kAttributeReadOnly)) {
        goto step;
    }
    found.slot.segment->SetValue(found.slot.slot, *--top);
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
push_int:
    if (top == end) goto step;
    *top++ = ScriptValue::Number(InstructionS24(word));
    VELKA_NEXT();
push_undefined:
    if (top == end) goto step;
    *top++ = ScriptValue::Undefined();
    VELKA_NEXT();
push_null:
    if (top == end) goto step;
    *top++ = ScriptValue::Null();
    VELKA_NEXT();
push_boolean:
    if (top == end) goto step;
    *top++ = ScriptValue::Boolean(InstructionS24(word) != 0);
    VELKA_NEXT();
push_string:
    if (top == end) goto step;
    *top++ = ScriptValue::String(static_cast<StringValue*>(Constant(InstructionU24(word))));
    VELKA_NEXT();
push_this: {
    // A this that is an object already (a primitive is wrapped by the step).
    ScriptValue this_value = context_->CurrentThisValue();
    if (top == end || !this_value.IsObject() || !this_value.AsObject()) goto step;
    *top++ = this_value;
    VELKA_NEXT();
}
push_double: {
    if (top == end) goto step;
    uint64_t bits = words[ip] | (static_cast<uint64_t>(words[ip + 1]) << 32);
    ip += 2;
    *top++ = ScriptValue::Number(std::bit_cast<double>(bits));
    VELKA_NEXT();
}
check_type:
    if (!PassesTypeTest(top[-1], InstructionS24(word))) goto step;
    VELKA_NEXT();
dup:
    if (top == end) goto step;
    *top = top[-1];
    ++top;
    VELKA_NEXT();
dup2:
    if (end - top < 2) goto step;
    top[0] = top[-2];
    top[1] = top[-1];
    top += 2;
    VELKA_NEXT();
pop:
    --top;
    VELKA_NEXT();
swap:
    std::swap(top[-1], top[-2]);
    VELKA_NEXT();
jump:
    ip += InstructionU24(word);
    VELKA_NEXT();
jump_back:
    ip -= InstructionU24(word);
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
conditional_jump:
    --top;
    if (!Branch(word, top->AsBoolean(), &ip)) return stop_at(ip);
    VELKA_NEXT();
to_number:
    if (!top[-1].IsNumber()) goto step;
    VELKA_NEXT();
to_primitive:
    if (top[-1].IsObject()) goto step;
    VELKA_NEXT();
to_object:
    if (!(top[-1].IsObject() && top[-1].AsObject()) &&
        !((InstructionU24(word) & kToObjectBaseOnly) && IsPrimitiveBase(top[-1]))) {
        goto step;
    }
    VELKA_NEXT();
to_property_key:
    if (!top[-1].IsNumber() || !IsIndexNumber(top[-1].AsNumber())) goto step;
    VELKA_NEXT();
negate:
    if (!top[-1].IsNumber()) goto step;
    top[-1] = ScriptValue::Number(-top[-1].AsNumber());
    VELKA_NEXT();
add_int:
    if (!top[-1].IsNumber()) goto step;
    store_result(ScriptValue::Number(top[-1].AsNumber() + InstructionS24(word)));
    VELKA_NEXT();
add:
    if (top[-1].IsNumber() && top[-2].IsNumber()) {
        --top;
        store_result(ScriptValue::Number(top[-1].AsNumber() + top->AsNumber()));
        VELKA_NEXT();
    }
    // A concatenation (the operands are primitives): the operands stay on
    // the frame's stack while the sum is made.
    if (!top[-1].IsString() && !top[-2].IsString()) goto step;
    frame_->stack_count = static_cast<uint32_t>(top - base);
    top[-2] = AddValues(top[-2], top[-1]);
    --top;
    VELKA_NEXT();
    // Two numbers on top: the operation's result (or its test's) replaces them.
#define VELKA_NUMBERS(label, operation)                                   \
    label:                                                                \
    if (!top[-1].IsNumber() || !top[-2].IsNumber()) goto step;            \
    --top;                                                                \
    top[-1] = ScriptValue::Number(operation(top[-1].AsNumber(), top->AsNumber())); \
    VELKA_NEXT();
#define VELKA_TEST(label, test)                                           \
    label:                                                                \
    if (!top[-1].IsNumber() || !top[-2].IsNumber()) goto step;            \
    --top;                                                                \
    if (!condition(test(top[-1].AsNumber(), top->AsNumber()))) return stop_at(ip); \
    VELKA_NEXT();
    VELKA_NUMBERS(sub, Arithmetic<Opcode::kSub>)
    VELKA_NUMBERS(mul, Arithmetic<Opcode::kMul>)
    VELKA_NUMBERS(div, Arithmetic<Opcode::kDiv>)
    VELKA_NUMBERS(mod, Arithmetic<Opcode::kMod>)
    VELKA_NUMBERS(shl, BitOperation<Opcode::kShl>)
    VELKA_NUMBERS(sar, BitOperation<Opcode::kSar>)
    VELKA_NUMBERS(shr, BitOperation<Opcode::kShr>)
    VELKA_NUMBERS(bit_and, BitOperation<Opcode::kBitAnd>)
    VELKA_NUMBERS(bit_or, BitOperation<Opcode::kBitOr>)
    VELKA_NUMBERS(bit_xor, BitOperation<Opcode::kBitXor>)
    VELKA_TEST(lt, CompareNumbers<Opcode::kLt>)
    VELKA_TEST(le, CompareNumbers<Opcode::kLe>)
    VELKA_TEST(gt, CompareNumbers<Opcode::kGt>)
    VELKA_TEST(ge, CompareNumbers<Opcode::kGe>)
    VELKA_TEST(eq, CompareNumbers<Opcode::kEq>)
    VELKA_TEST(ne, CompareNumbers<Opcode::kNe>)
#undef VELKA_NUMBERS
#undef VELKA_TEST
to_boolean: {
    ScriptValue value = top[-1];
    bool result;
    if (value.IsBoolean()) {
        result = value.AsBoolean();
    } else if (value.IsNumber()) {
        // False for +0, -0 and NaN.
        result = value.AsNumber() < 0 || value.AsNumber() > 0;
    } else if (value.IsObject()) {
        result = true;
    } else {
        goto step;
    }
    if (!condition(result)) return stop_at(ip);
    VELKA_NEXT();
}
logical_not:
    if (!condition(!top[-1].AsBoolean())) return stop_at(ip);
    VELKA_NEXT();
get_property: {
    // A named property read plainly from an object, or from the prototype
    // of a string, number or boolean's wrapper.
    InternedName* name = NameConstant(InstructionU24(word));
    ScriptObject* holder = nullptr;
    ScriptValue value;
    if (top[-1].IsObject()) {
        holder = top[-1].AsObject();
        // The object's own property is looked up here; the prototypes'
        // ones through the chain.
        PropertySlot slot;
        if (holder && ReadsNamePlainly(holder, name)) {
            if (holder->properties.FindName(name, &slot)) {
                value = slot.Value();
                goto get_property_found;
            }
            holder = holder->prototype;
            if (!holder) goto get_property_found;
        }
    } else if (IsPrimitiveBase(top[-1]) && !IsWrapperOwnName(top[-1], name)) {
        holder = PrimitivePrototype(top[-1]);
    }
    if (!holder || !ReadPlainProperty(holder, name, &value)) goto step;
get_property_found:
    top[-1] = value;
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
put_property: {
    // A present, writable property of an object put plainly.
    PropertySlot slot;
    if (top[-2].IsObject() && top[-2].AsObject()) {
        slot = PlainOwnProperty(top[-2].AsObject(), NameConstant(InstructionU24(word)));
    }
    if (!slot.segment) goto step;
    slot.segment->SetValue(slot.slot, top[-1]);
    top -= 2;
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
get_element:
    if (!top[-1].IsNumber()) goto step;
    element_index = KeyIndex(top[-1]);
get_element_at: {
    // An element present in an array's own table; element_index is the
    // number key's index.
    PropertyTable* elements = PlainElements(top[-2]);
    PropertySlot slot;
    if (!elements || !elements->FindPresentIndex(element_index, &slot)) goto step;
    --top;
    top[-1] = slot.Value();
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
put_element: {
    // An element of an array: a writable one where a dense array keeps it
    // is overwritten here, any other is put by the array's own put.
    PropertyTable* elements = top[-2].IsNumber() ? PlainElements(top[-3]) : nullptr;
    if (!elements) goto step;
    uint32_t index = KeyIndex(top[-2]);
    PropertySlot slot;
    if (elements->FindDenseIndex(index, &slot) && !(slot.Attributes() & kAttributeReadOnly)) {
        slot.segment->SetValue(slot.slot, top[-1]);
    } else {
        // The put may allocate: the collector sees the stack in the frame.
        frame_->stack_count = static_cast<uint32_t>(top - base);
        ScriptObject* array = top[-3].AsObject();
        put_answer = array->PutIndexRestartable(index, top[-1], array, 0);
        put_count = 3;
        if (put_answer != PutAnswer::kDone) goto put_failed;
    }
    top -= 3;
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
push_call_this:
    // The this of a call whose function GET_VAR has just read.
    if (ip - 1 != call_this_at_ || top == end) goto step;
    call_this_at_ = kNoCallThis;
    *top = call_this_holder_ ? ScriptValue::Object(call_this_holder_) : DefaultThis(top[-1]);
    ++top;
    VELKA_NEXT();
call:
    // As the step runs it, without the step's dispatch.
    frame_->stack_count = static_cast<uint32_t>(top - base);
    current_ = ip - 1;
    ip_ = ip;
    result = Call(InstructionIndex16(word), InstructionDepth8(word));
    goto stepped;
return_:
    // The code frame of a call goes back to its caller here when it was
    // entered here, or when the loop would run the caller next.
    frame_->stack_count = static_cast<uint32_t>(top - base);
    if (entered_ == 0 && (context_->budget < kLoopSteps || !ReturnsToCaller())) goto step;
    current_ = ip - 1;
    ip_ = ip;
    result = LeaveCallee(kFrameReturned);
    goto stepped;
put_index: {
    // An element of an array literal, put by the array's own put (which
    // may allocate: the collector sees the stack in the frame).
    if (!PlainElements(top[-2])) goto step;
    frame_->stack_count = static_cast<uint32_t>(top - base);
    ScriptObject* array = top[-2].AsObject();
    put_answer = array->PutIndexRestartable(static_cast<uint32_t>(InstructionS24(word)), top[-1], array, 0);
    put_count = 2;
    if (put_answer != PutAnswer::kDone) goto put_failed;
    top -= 2;
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
put_failed:
    // A put answered something else than success: acted on as the step
    // would, the stack in the frame.
    current_ = ip - 1;
    ip_ = ip;
    result = ActOnPut(put_answer, 0, put_count);
    if (result.IsNext() && OutOfBudget()) result = ResumeAtNext();
    goto stepped;
step:
    frame_->stack_count = static_cast<uint32_t>(top - base);
    current_ = ip - 1;
    ip_ = ip;
    // The word read again: the handlers need not keep its opcode at hand.
    result = Step(words[ip - 1]);
stepped:
    if (result.IsEnterCallee()) {
        EnterCallee();
    } else if (!result.IsNext()) {
        result = SwitchFrames(result);
        if (!result.IsNext()) return result.FrameResult();
    }
    // The step may have entered or left a called function's frame.
    ip = ip_;
    words = words_;
    find_locals();
    base = frame_->stack_data;
    top = base + frame_->stack_count;
    end = base + frame_->stack_capacity;
    VELKA_NEXT();
}

#undef VELKA_NEXT
#undef VELKA_STEP

}  // namespace

int InterpretCode(ExecutionContext* context, ScriptFrame** frame) {
    Interpreter interpreter(context, *frame);
    int result = interpreter.Run();
    *frame = interpreter.EntryFrame();
    return result;
}

}  // namespace velka
