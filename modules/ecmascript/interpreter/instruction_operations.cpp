/*
 * Runs the longer instruction bodies that the step hands over: tests joined to the jump after
 * them, variables read and written by name, the this of a call, and the string and number
 * operations. Operands are taken from the frame's stack and results go back onto it. A lookup or
 * put that answers kLater leaves through ResumeHere with its operands still in place, so new code
 * must not pop before that answer is known. Puts share ActOnPut, which turns the object's answer
 * into a conversion, an error, a wait or a finished instruction.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/regexp/regexp_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/interpreter/for_in.h"
#include "ecmascript/interpreter/interpreter.h"
#include "ecmascript/interpreter/number_operations.h"
#include "ecmascript/interpreter/value_operations.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/eval_source.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/values/case_mapping.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

// The operations of single instructions that the step calls (see
// instruction_step.h).

namespace velka {

namespace {

// Clamping happens on the double, before the cast, so a huge or infinite position cannot overflow
// int32_t. With length 5, -3 gives 0 and 9 gives 5.
int32_t ClampedPosition(ScriptValue value, int32_t length) {
    double position = NumberToInteger(PrimitiveToNumber(value)).AsNumber();
    return static_cast<int32_t>(std::clamp(position, 0.0, static_cast<double>(length)));
}

}  // namespace

// Peeks at the word after the test. When that word is a conditional jump, the result feeds it
// directly and no Boolean reaches the stack; otherwise the result replaces the operand on top.
StepAnswer Interpreter::Condition(bool result) {
    uint32_t next = words_[ip_];
    if (!IsConditionalJump(InstructionOpcode(next))) {
        Top() = ScriptValue::Boolean(result);
        return StepAnswer::Next();
    }
    Pop();
    // The jump becomes the current instruction and ip_ moves past it first, because Branch works
    // from an ip_ that is already beyond the jump's word, as in Step.
    current_ = ip_++;
    return Branch(next, result, &ip_) ? StepAnswer::Next() : ResumeAtNext();
}

// An unresolved name raises a ReferenceError with the name as its text. The lookup is handed back
// through found_out so that the caller can keep the holder for a call's this.
StepAnswer Interpreter::GetVar(InternedName* name, uint32_t skip, ScopeLookup* found_out) {
    ScopeLookup& found = *found_out;
    if (!context_->FindInScope(name, skip, &found)) {
        return Raise(kReferenceError, kNoErrorText, std::u16string_view(name->Chars(), name->length));
    }
    ScriptValue value;
    // A slot with a segment is read in place. Without one the holder itself is asked, and it may
    // answer kLater; nothing has been pushed at that point.
    if (found.slot.segment) {
        value = found.slot.Value();
    } else if (found.holder->GetNameRestartable(name, &value, found.holder) == GetAnswer::kLater) {
        return ResumeHere();
    }
    Push(value);
    return StepAnswer::Next();
}

// The value is read at value_depth and stays on the stack, because ActOnPut may have to convert it
// there or come back to the instruction.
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
        // Assigning to a name that no scope holds goes to the global object, where GetVar would
        // raise instead.
        ScriptObject* global = Global();
        answer = global->PutNameRestartable(name, value, global, 0);
    }
    return ActOnPut(answer, value_depth, pop_count);
}

// Convert wants a position counted from the bottom of the stack, so the depth is turned round:
// with 5 entries and depth 2 the position is 5 - 1 - 2 = 2.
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
        // A refused put ends like a finished one, without an error: the operands are dropped and
        // execution goes on.
        case PutAnswer::kRefused:
            break;
    }
    frame_->Drop(pop_count);
    return StepAnswer::Next();
}

// A null name means the lookup is by index. Callers look only for kLater in the answer, so an
// absent property must still leave undefined in out.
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

// Falls back on the current global object when the value is not a function, or is a native
// function without a global of its own.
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

void Interpreter::PushCallThis(InternedName* name, uint32_t skip) {
    if (current_ == call_this_at_) {
        // The kept holder serves one instruction only, so the mark is cleared before use. A null
        // holder stands for the function's default this.
        call_this_at_ = kNoCallThis;
        Push(call_this_holder_ ? ScriptValue::Object(call_this_holder_) : DefaultThis(Top()));
        return;
    }
    ScopeLookup found;
    // Only a scope node whose flag is 0 passes its object as this; kPushWith makes its nodes with
    // 0. A name found elsewhere, or not at all, gets the default.
    if (context_->FindInScope(name, skip, &found) && ObjectNodeFlag(static_cast<ObjectScopeNode*>(found.node)) == 0) {
        Push(ScriptValue::Object(found.holder));
    } else {
        Push(DefaultThis(Top()));
    }
}

// The string cases call AsString without testing the tag, so the operands must already be strings.
// Positions may be other primitives, as they are converted here.
StepAnswer Interpreter::StringOperation(Opcode opcode) {
    switch (opcode) {
        case Opcode::kStringCopy: {
            StringValue* string = Top().AsString();
            Top() = ScriptValue::String(NewString(StringChars(string), static_cast<int>(string->length)));
            break;
        }
        // The characters are rewritten in place, so other holders of the same StringValue would
        // see the change; kStringCopy supplies a fresh one.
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
            // Tested as a double before the cast: for length 3, positions -1 and 3 both fall
            // outside and give an empty string or NaN.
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
            // With 5 characters and a search text of 2, i stops after 3. A search text longer than
            // the string skips the loop and leaves -1.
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
            // Bounds in the wrong order are exchanged, so 4 and 1 select the three characters from
            // 1 up to 4.
            if (start > end) std::swap(start, end);
            Top() = ScriptValue::String(Substring(string, start, end - start));
            break;
        }
        default: {
            double b = PrimitiveToNumber(Pop()).AsNumber();
            double a = PrimitiveToNumber(Top()).AsNumber();
            double result;
            // NaN is settled first because comparisons with it are false: for a = 1 and b = NaN
            // the tests below would answer 1.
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

}  // namespace velka
