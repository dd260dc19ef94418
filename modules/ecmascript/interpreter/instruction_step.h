/*
 * Executes one instruction against the frame's stack and answers whether the loop may go straight
 * on. Step switches on the opcode, reads operands from the word, the words after it or the stack,
 * and calls a helper for the longer cases; VELKA_STEP passes on a helper's answer unless it is
 * Next. On entry current_ names the instruction and ip_ the word after it, which relative jumps
 * count from. Cases that throw, wait or start other code leave with a resume point, so operands
 * stay on the stack while a case may still have to come back. The budget is mostly tested after
 * the result is in place, which lets ResumeAtNext continue without repeating the work.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/runtime/eval_source.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/interpreter/for_in.h"
#include "ecmascript/interpreter/interpreter.h"
#include "ecmascript/interpreter/number_operations.h"
#include "ecmascript/interpreter/value_operations.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

// The step of every instruction, with the frame's stack and instruction
// index in the frame: the fast loop runs each instruction it has no
// handler for (or whose operands its handler does not take) here. The step
// and the short operations it calls are defined here to be inlined where
// the fast loop falls back on it; the longer ones are in
// instruction_operations.cpp.

namespace velka {

// The RegExp object of a literal: made from the pattern text the first time
// the literal runs, then kept in the text's place among the constants.
inline StepAnswer Interpreter::PushRegExp(uint32_t index) {
    // A reference to the slot itself, so that assigning the RegExp object below replaces the text.
    // The header's cell type tells which of the two the slot holds.
    void*& constant = code_->constants->Items()[index];
    if (HeaderCellType(*HeaderOfCell(constant)) == CellType::kString) {
        auto* text = static_cast<StringValue*>(constant);
        RegExpObject* regexp = RegExpFromLiteral(StandardPrototype(Global(), StandardClass::kRegExp), text);
        // On a syntax error the slot still holds the text, so running the literal again tries the
        // pattern again.
        if (!regexp) return Raise(kSyntaxError, kTextRegExpSyntax, std::u16string_view(StringChars(text), text->length));
        constant = regexp;
    }
    Push(ScriptValue::Object(static_cast<ScriptObject*>(constant)));
    return StepAnswer::Next();
}

// regexp string -> the match array, or null.
inline StepAnswer Interpreter::RegExpExec() {
    // The string is on top and the regexp below it. Both are checked before anything is popped;
    // afterwards the string is popped and the result overwrites the regexp.
    RegExpObject* regexp = AsRegExpObject(frame_->Below(1));
    if (!regexp || !Top().IsString()) return Raise(kTypeError, kTextRegExpExec);
    ArrayObject* match = RegExpExecArray(regexp, Pop().AsString());
    Top() = match ? ScriptValue::Object(match) : ScriptValue::Null();
    return StepAnswer::Next();
}

// Looks ahead at the next word and steps over it when it is a conversion that would leave this
// value as it is, which saves one dispatch.
inline void Interpreter::SkipNeutralConversion(ScriptValue value) {
    if (IsNeutralConversion(words_[ip_], value)) ++ip_;
}

// A name without a holder pushes false instead of raising, so the code that follows can tell the
// two outcomes apart by type.
inline void Interpreter::FindVarHolder(InternedName* name, uint32_t skip) {
    ScopeLookup found;
    Push(context_->FindInScope(name, skip, &found) ? ScriptValue::Object(found.holder) : ScriptValue::Boolean(false));
}

inline void Interpreter::DeclareVar(InternedName* name, unsigned attributes) {
    ScopeNode* node = context_->CurrentScope();
    ScriptObject* variables = nullptr;
    // Walks outward past value arrays and past object scopes with flag 0, such as those of
    // kPushWith, to the first object scope with a flag set. If none has one, the outermost object
    // scope is used; the chain must hold at least one, since the result is dereferenced.
    for (; node; node = node->next) {
        if (HeaderCellType(*HeaderOfCell(node)) != CellType::kObjectScope) continue;
        auto* object_node = static_cast<ObjectScopeNode*>(node);
        variables = object_node->object;
        if (ObjectNodeFlag(object_node) != 0) break;
    }
    // A global object's host is not asked: the variable lives in its own table.
    if (AsGlobalObject(variables)) {
        // The qualified calls bypass overrides in the global object's class. A variable that
        // exists already keeps its value, so declaring it a second time does not reset it to
        // undefined.
        if (!variables->ScriptObject::HasName(name, variables, nullptr)) {
            variables->ScriptObject::PutName(name, ScriptValue::Undefined(), variables, attributes);
        }
        return;
    }
    if (!variables->HasName(name, variables, nullptr)) {
        variables->PutName(name, ScriptValue::Undefined(), variables, attributes);
    }
}

// The operand below the key or value is not an object: its wrapper
// replaces it.
inline StepAnswer Interpreter::WrapOperand(uint32_t depth, ScriptObject** out) {
    // The wrapper is written back into the stack slot, so an instruction that has to come back
    // after kLater finds an object there and does not make a second wrapper.
    ScriptValue& operand = frame_->Below(depth);
    ScriptObject* object = PrimitiveToObject(Global(), operand);
    if (!object) return Raise(kTypeError, kNoErrorText, "toObject conversion");
    operand = ScriptValue::Object(object);
    *out = object;
    return StepAnswer::Next();
}

// A number key takes the index route and other keys go by name. Base and key are copies, so they
// stay valid once their stack slots are dropped.
inline StepAnswer Interpreter::GetProperty(ScriptValue base, ScriptValue key, uint32_t pop_count) {
    ScriptValue value;
    GetAnswer answer;
    // Primitive bases are looked up on their prototype directly, without a wrapper object being
    // made.
    if (IsPrimitiveBase(base)) {
        answer = key.IsNumber() ? GetPrimitiveProperty(base, nullptr, KeyIndex(key), &value)
                                : GetPrimitiveProperty(base, KeyName(key), 0, &value);
    } else {
        ScriptObject* object = base.AsObject();
        answer = key.IsNumber() ? object->GetIndexRestartable(KeyIndex(key), &value, object)
                                : object->GetNameRestartable(KeyName(key), &value, object);
    }
    // This test must come before the drop: after kLater the operands have to be on the stack
    // still.
    if (answer == GetAnswer::kLater) return ResumeHere();
    frame_->Drop(pop_count);
    Push(value);
    return StepAnswer::Next();
}

// The value must be on top of the stack as well as in the argument, because ActOnPut is told depth
// 0 and converts the entry it finds there.
inline StepAnswer Interpreter::PutProperty(ScriptObject* object, ScriptValue key, ScriptValue value, uint32_t pop_count) {
    PutAnswer answer = key.IsNumber() ? object->PutIndexRestartable(KeyIndex(key), value, object, 0)
                                      : object->PutNameRestartable(KeyName(key), value, object, 0);
    return ActOnPut(answer, 0, pop_count);
}

inline StepAnswer Interpreter::ToObject() {
    ScriptObject* object = PrimitiveToObject(Global(), Top());
    if (!object) return Raise(kTypeError, kNoErrorText, "toObject conversion");
    Top() = ScriptValue::Object(object);
    return StepAnswer::Next();
}

// Loops until both sides have comparable types. Both are references into the stack, so each
// conversion is kept in its slot even if the method leaves to convert an object. For true == "1",
// true becomes 1, then "1" becomes 1, and the third round compares two numbers.
inline StepAnswer Interpreter::Equality(bool negate) {
    ScriptValue& a = frame_->Below(1);
    ScriptValue& b = frame_->Below(0);
    for (;;) {
        // Objects are compared by what ResolveTarget returns, so both sides are resolved before
        // their tags and identities are looked at. A null object pointer is passed over.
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
            // The other side's type picks the conversion: string against object asks for a string,
            // number against object for a number.
            FrameKind kind = a.IsString() ? FrameKind::kPrimitiveString : FrameKind::kPrimitiveNumber;
            return Convert(kind, frame_->stack_count - 1, ResumeMode::kFrameDone);
        } else if (a.IsObject() && (b.IsString() || b.IsNumber())) {
            FrameKind kind = b.IsString() ? FrameKind::kPrimitiveString : FrameKind::kPrimitiveNumber;
            // The position is that of the object: with 6 entries, b is at 5 and a at 4. Each side
            // has its own resume mode, so the two cases must not be merged without it.
            return Convert(kind, frame_->stack_count - 2, ResumeMode::kCallDone);
        } else {
            // Pairs that no rule converts are unequal. Thus null == 0 is false: null is not turned
            // into a number here.
            equal = false;
        }
        frame_->Drop(2);
        Push(ScriptValue::Boolean(equal != negate));
        return StepAnswer::Next();
    }
}

// Deleting from something that is not an object answers true, as does deleting a name that no
// object can have.
inline StepAnswer Interpreter::Delete() {
    ScriptValue key = Pop();
    ScriptValue base = Pop();
    bool deleted = true;
    if (base.IsObject() && base.AsObject()) {
        ScriptObject* object = base.AsObject();
        // A number goes to KeyIndex with no check here that it is an index, unlike in In(), so the
        // key should have been through kToPropertyKey.
        if (key.IsNumber()) {
            deleted = object->DeleteIndex(KeyIndex(key)) != 0;
        } else {
            if (!key.IsString()) key = PrimitiveToString(key);
            // Property names are interned, so a text without an entry in the name table belongs to
            // no property; there is nothing to delete and the answer stays true.
            InternedName* name = EngineState().name_table.FindString(key.AsString());
            if (name) deleted = object->DeleteName(name) != 0;
        }
    }
    Push(ScriptValue::Boolean(deleted));
    return StepAnswer::Next();
}

// The target is on top and the key below it. Both are popped before the type check, so neither is
// on the stack when the TypeError is raised.
inline StepAnswer Interpreter::In() {
    ScriptValue target = Pop();
    ScriptValue key = Pop();
    if (!target.IsObject() || !target.AsObject()) return Raise(kTypeError, kNoErrorText, "object required");
    ScriptObject* object = target.AsObject();
    uint32_t index;
    bool is_index = false;
    if (key.IsNumber()) {
        index = ValueToUint32(key);
        // The round trip through uint32_t shows whether the number is an index: 3 stays 3, but 1.5
        // becomes 1 and -1 becomes 4294967295, so those two are looked up by name.
        is_index = static_cast<double>(index) == key.AsNumber();
    } else if (key.IsString()) {
        // A string such as "7" is turned into an index, so that it finds the same property as the
        // number 7.
        is_index = TextIsArrayIndex(StringChars(key.AsString()), key.AsString()->length, &index);
    }
    int found = is_index ? object->HasIndex(index, object, nullptr)
                        : object->HasName(KeyName(key), object, nullptr);
    Push(ScriptValue::Boolean(found != 0));
    return StepAnswer::Next();
}

inline StepAnswer Interpreter::Instanceof() {
    ScriptValue constructor = Pop();
    ScriptValue value = Pop();
    // A right operand that is no object and an object that cannot answer both end as kUnanswered,
    // and so raise the same TypeError.
    InstanceAnswer answer = constructor.IsObject() && constructor.AsObject()
                                ? constructor.AsObject()->HasInstance(value)
                                : InstanceAnswer::kUnanswered;
    if (answer == InstanceAnswer::kUnanswered) return Raise(kTypeError, kTextInstanceofTarget);
    Push(ScriptValue::Boolean(answer == InstanceAnswer::kInstance));
    return StepAnswer::Next();
}

// Only strings are evaluated; another value is its own result and is pushed back unchanged.
inline StepAnswer Interpreter::Eval() {
    ScriptValue source = Pop();
    if (!source.IsString()) {
        Push(source);
        return StepAnswer::Next();
    }
    if (EvalSource(code_, frame_, source.AsString())) return ResumeAtNext();
    // The throw is recorded at the eval instruction itself, in the same way as kThrow records its
    // own position.
    frame_->resume = ResumeWord(current_);
    return StepAnswer::Leave(kFrameThrew);
}

// Returns from the enclosing function, so it fits only where a StepAnswer is returned. The
// expression is evaluated once, and the do-while makes the macro a single statement that is safe
// after an if.
#define VELKA_STEP(expression)                                                \
    do {                                                                      \
        if (StepAnswer step_ = (expression); !step_.IsNext()) return step_; \
    } while (0)

// A case that breaks out of the switch reaches the Next at the end; a case that returns hands its
// own answer to the loop. The word must be the one at current_, with ip_ already past it.
[[gnu::always_inline]] inline StepAnswer Interpreter::Step(uint32_t word) {
    switch (InstructionOpcode(word)) {
        case Opcode::kNop:
            break;
        case Opcode::kForwardArguments:
            ForwardArguments();
            break;
        case Opcode::kJumpIfFalse:
        case Opcode::kJumpIfTrue:
        case Opcode::kJumpBackIfFalse:
        case Opcode::kJumpBackIfTrue:
            // The condition must be a Boolean by now, as no conversion is made. Branch moves ip_
            // itself, so ResumeAtNext continues at the place it chose.
            if (!Branch(word, Pop().AsBoolean(), &ip_)) return ResumeAtNext();
            break;
        case Opcode::kJump:
            ip_ += InstructionU24(word);
            break;
        case Opcode::kJumpBack:
            // The jump is taken before the budget test, so that execution resumes at the target.
            // Testing on backward jumps also bounds loops whose bodies do nothing else that
            // counts; the plain forward jump needs no test.
            ip_ -= InstructionU24(word);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        case Opcode::kReturn:
            return StepAnswer::Leave(kFrameReturned);
        case Opcode::kTry:
            // The protected code continues from the next word in a frame of its own, while this
            // frame waits at the kTry in mode kFrameDone.
            context_->PushContinuation(ResumeWord(ip_));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kLeaveTry:
        case Opcode::kLeaveFinally:
            // The frame below still stands at the instruction that started this one. It is moved
            // to the word after the leave before this frame ends, or it would go on from the old
            // place.
            context_->FrameBelow(frame_)->resume = ResumeWord(ip_);
            return StepAnswer::Leave(kFrameDoneNoValue);
        case Opcode::kThrow:
            // The thrown value stays on the stack; only the position of the throw is recorded
            // before the frame is left.
            frame_->resume = ResumeWord(current_);
            return StepAnswer::Leave(kFrameThrew);
        case Opcode::kCallFinally:
            // The finally block starts at the jump target in a new frame, and this frame waits
            // here until it is done. The offset counts from the word after this one, forward here
            // and backward in the next case.
            context_->PushContinuation(ResumeWord(ip_ + InstructionU24(word)));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kCallFinallyBack:
            context_->PushContinuation(ResumeWord(ip_ - InstructionU24(word)));
            return ResumeHere(ResumeMode::kFrameDone);
        case Opcode::kEndFinally:
            // The resume word of the frame below is left alone, unlike in kLeaveFinally, so that
            // frame goes on from the point where it called the finally block.
            return StepAnswer::Leave(kFrameDoneNoValue);
        case Opcode::kPushWith: {
            ScriptValue object = Pop();
            ObjectScopeNode* node = NewObjectNode(object.AsObject(), 0);
            // The new node is linked to the old scope before it becomes current. The context and
            // the scope_ copy must change together, here and in kPopWith, or local lookups would
            // start from the wrong node.
            node->next = context_->CurrentScope();
            context_->SetCurrentScope(node);
            scope_ = node;
            break;
        }
        case Opcode::kPopWith:
            // Takes off whatever scope is innermost, so each path out of a with body needs exactly
            // one kPopWith for its kPushWith.
            context_->SetCurrentScope(context_->CurrentScope()->next);
            scope_ = context_->CurrentScope();
            break;
        case Opcode::kDup:
            Push(Top());
            break;
        case Opcode::kDup2: {
            // Both values are read before the first push, because afterwards Below(0) would be the
            // new copy of a and no longer b.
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
        // a b c d -> d a b c: the top value goes under the other three, which keep their order.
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
            // Any operand other than zero pushes true.
            Push(ScriptValue::Boolean(InstructionS24(word) != 0));
            break;
        case Opcode::kPushInt:
            Push(ScriptValue::Number(InstructionS24(word)));
            break;
        case Opcode::kPushDouble: {
            // The low half comes first: for 1.0 the two words are 0 and 0x3FF00000. ip_ must then
            // skip both, or they would be run as instructions.
            uint64_t bits = words_[ip_] | (static_cast<uint64_t>(words_[ip_ + 1]) << 32);
            ip_ += 2;
            Push(ScriptValue::Number(std::bit_cast<double>(bits)));
            break;
        }
        case Opcode::kNewObject:
            // Construct's answer is returned as it is, so nothing may be done after it in this
            // case.
            return Construct(StandardClass::kObject);
        case Opcode::kNewArray:
            return Construct(StandardClass::kArray);
        case Opcode::kMakeClosure: {
            auto* function_template = static_cast<FunctionTemplate*>(Constant(InstructionU24(word)));
            ScriptObject* global = Global();
            // The closure takes the scope that is current now, so scopes pushed by a surrounding
            // with must still be in place when this runs.
            Push(ScriptValue::Object(NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction),
                                                       context_->CurrentScope(), function_template)));
            break;
        }
        case Opcode::kForInEnumerate: {
            ScriptObject* object = nullptr;
            // A primitive operand is wrapped first. Its slot then receives the enumeration, either
            // a count or an array of keys.
            VELKA_STEP(ObjectOperand(0, &object));
            Top() = EnumerateForIn(object, StandardPrototype(Global(), StandardClass::kArray));
            break;
        }
        case Opcode::kForInNext: {
            auto counter = static_cast<uint32_t>(Pop().AsNumber());
            // The key replaces the enumeration, so a loop has to keep its own copy. For a count of
            // 3, counters 0 to 2 answer themselves and 3 answers false; since 0 is a valid key,
            // the end must be told by type, not by truth.
            Top() = ForInKeyAt(Top(), counter);
            break;
        }
        case Opcode::kLoadLocal:
        case Opcode::kStoreLocal: {
            ScopeNode* node = Scope();
            // Every scope node counts as one level, with scopes included. The node reached must be
            // a value array that has this index, as neither is checked.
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
            // Hands on where the name was found, so that a kPushCallThis for this call can use the
            // holder without a second lookup.
            KeepCallThis(word, ip_, found);
            // The value is on the stack already, so running out of budget here resumes after the
            // lookup.
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetVarDyn: {
            // The skip count is on top and the name index below it. They are only read here, since
            // GetVar may leave with kLater and need them again.
            auto skip = static_cast<uint32_t>(frame_->Below(0).AsNumber());
            auto index = static_cast<uint32_t>(frame_->Below(1).AsNumber());
            ScopeLookup found;
            VELKA_STEP(GetVar(NameConstant(index), skip, &found));
            // The value lies above the two operands, so it is lifted off, they are dropped, and it
            // is pushed back.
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
            // Skip and index lie above the value, which puts it at depth 2; all three entries go
            // once the put is done.
            VELKA_STEP(PutVar(NameConstant(index), skip, 2, 3));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kFindVarHolder:
            FindVarHolder(NameConstant(InstructionIndex16(word)), InstructionDepth8(word));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        case Opcode::kFindVarHolderDyn: {
            // Popping at once is fine here, because FindVarHolder has no answer that would bring
            // the instruction back.
            auto skip = static_cast<uint32_t>(Pop().AsNumber());
            auto index = static_cast<uint32_t>(Pop().AsNumber());
            FindVarHolder(NameConstant(index), skip);
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetElement: {
            // Primitive bases stay as they are for GetProperty. For others ObjectOperand may put a
            // wrapper in the slot, so the base is read from the stack again below.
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
            // The stack holds object, key, value, with the value on top as PutProperty requires.
            VELKA_STEP(ObjectOperand(2, &object));
            VELKA_STEP(PutProperty(object, frame_->Below(1), Top(), 3));
            if (OutOfBudget()) return ResumeAtNext();
            break;
        }
        case Opcode::kGetProperty: {
            ScriptValue value;
            InternedName* name = NameConstant(InstructionU24(word));
            if (IsPrimitiveBase(Top())) {
                // The base on top is overwritten only once the answer is not kLater, so a lookup
                // that has to wait still finds it.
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
            // Object and value are both dropped once the put is done, so an assignment whose value
            // is used later needs a copy made beforehand.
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
            // The attribute flags are in the instruction word for both opcodes; only the source of
            // the name index differs.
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
            // An object is converted in a frame of its own, so the step ends here instead of
            // falling through to the next instruction.
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveString);
            // With a nonzero operand only objects are converted and other primitives stay as they
            // are: 5 remains the number 5. kToNumber follows the same rule.
            if (InstructionU24(word) == 0) Top() = PrimitiveToString(Top());
            break;
        case Opcode::kToNumber:
            if (Top().IsNumber()) break;
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveNumber);
            if (InstructionU24(word) == 0) Top() = PrimitiveToNumber(Top());
            break;
        case Opcode::kToBoolean:
            // Objects count as true and are tested first, so that PrimitiveToBoolean receives only
            // primitives.
            VELKA_STEP(Condition(Top().IsObject() || PrimitiveToBoolean(Top()).AsBoolean()));
            break;
        case Opcode::kToPrimitive:
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveDefault);
            break;
        case Opcode::kToObject:
            if (Top().IsObject() && Top().AsObject()) break;
            // With this flag a primitive that can serve as a base stays unwrapped, since the
            // property reads handle it directly.
            if ((InstructionU24(word) & kToObjectBaseOnly) && IsPrimitiveBase(Top())) break;
            VELKA_STEP(ToObject());
            break;
        case Opcode::kToPropertyKey:
            // A number that is an index stays a number, which keeps later gets and puts on the
            // index route. Objects must become primitives before ToPropertyKey can take them.
            if (Top().IsNumber() && IsIndexNumber(Top().AsNumber())) break;
            if (Top().IsObject()) return ConvertTop(FrameKind::kPrimitiveString);
            Top() = ToPropertyKey(Top());
            break;
        case Opcode::kCheckType:
            if (!PassesTypeTest(Top(), InstructionS24(word))) {
                // The failing value is popped before the error is raised; a value that passes
                // stays on the stack.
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
            // A context without a this object gets the global object.
            Push(ScriptValue::Object(this_object ? this_object : Global()));
            break;
        }
        case Opcode::kPushDefaultThis:
            // The function stays on the stack, and its this goes on top of it.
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
            // The budget is tested before anything changes, so that the instruction can simply be
            // run again.
            if (OutOfBudget()) return ResumeHere();
            // The continuation and this frame both stand at this instruction and differ only in
            // resume mode: kFrameDone for the continuation, kCallDone for this frame.
            context_->PushContinuation(ResumeWord(current_, ResumeMode::kFrameDone));
            return ResumeHere(ResumeMode::kCallDone);
        case Opcode::kIsDirectEval: {
            ScriptValue function = Pop();
            ScriptValue holder = Top();
            bool direct = false;
            // A call counts as direct only if the function carries the eval mark and the holder is
            // the very global object that the function names as its own. The answer replaces the
            // holder.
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
            // The operand must already be a Boolean. The negated result can go straight into a
            // conditional jump that follows.
            VELKA_STEP(Condition(!Top().AsBoolean()));
            break;
        case Opcode::kNegate:
            Top() = ScriptValue::Number(-NumberOf(Top()));
            break;
        case Opcode::kAddInt:
            // The operand is signed, so this also covers subtracting a constant: -1 takes one
            // away.
            Top() = ScriptValue::Number(NumberOf(Top()) + InstructionS24(word));
            break;
        case Opcode::kAdd: {
            ScriptValue b = Pop();
            // Two numbers are added here directly; other pairs are left to AddValues.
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
            // The right operand was pushed last and comes off first: for 7 - 2, b is 2 and a is 7.
            // The bit operations below keep the same order.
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
            // The number is cut to 32 bits first, so 5 gives -6.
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
                // kGt is kLt with its sides exchanged, not kLe negated, so that NaN makes both
                // false: 1 > NaN is false, while negating 1 <= NaN would give true.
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
                // Tested with <= itself, for the same reason: a negated > would make comparisons
                // with NaN true.
                VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLe ? a.AsNumber() <= b.AsNumber()
                                                                            : b.AsNumber() <= a.AsNumber()));
                break;
            }
            // The last argument admits equality; kLt and kGt pass false.
            VELKA_STEP(Condition(InstructionOpcode(word) == Opcode::kLe ? LessThan(a, b, true)
                                                                        : LessThan(b, a, true)));
            break;
        }
        case Opcode::kStrictEq:
        case Opcode::kStrictNe: {
            ScriptValue b = Pop();
            bool equal = StrictEquals(Top(), b);
            // Comparing with the opcode test flips the result for kStrictNe: unequal operands give
            // false == false, which is true.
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
            // Equality pushes its Boolean itself instead of going through Condition, so a
            // conditional jump after it runs as a step of its own.
            VELKA_STEP(Equality(InstructionOpcode(word) == Opcode::kNe));
            break;
        case Opcode::kRegExpExec:
            VELKA_STEP(RegExpExec());
            break;
        default:
            // Opcodes without a case above land here, so a new opcode needs its own case or
            // StringOperation will treat it as one of its own.
            VELKA_STEP(StringOperation(InstructionOpcode(word)));
            break;
    }
    return StepAnswer::Next();
}

#undef VELKA_STEP

}  // namespace velka
