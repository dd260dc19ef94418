/*
 * Implements the Array constructor and the methods of its prototype as native functions that can
 * be suspended and resumed. A method that needs a number or text from an object pushes a frame,
 * returns a resume word and is entered again with its values still on its own stack. Most of the
 * work is done on the table of present indexes, walked by position in ascending order, so holes
 * cost nothing and stay holes. Methods that change this write its length last, through
 * AnswerWithLength.
 */
#include "ecmascript/builtins/array/array_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ecmascript/builtins/array/array_elements.h"
#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/builtins/array/array_sort.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// The prototype is the one of the realm running now, not that of the array the method was called
// on.
ArrayObject* NewResultArray() {
    return NewArrayObject(StandardPrototype(CurrentRealm(), StandardClass::kArray));
}

// Stores the new length of this, then answers the value; an array length
// beyond 2^32 - 1 raises RangeError.
int AnswerWithLength(ScriptFrame* own_frame, double length, ScriptValue value) {
    // Just kBadLength raises; any other put answer still gives the value. Callers have changed the
    // elements by now, and the RangeError does not undo that.
    if (WriteArrayLength(CurrentThis(), length) == PutAnswer::kBadLength) {
        return ReportRuntimeError(own_frame, kRangeError, kTextArrayLength);
    }
    return Answer(own_frame, value);
}

// The highest index of the property table.
constexpr double kLastIndex = 4294967295.0;

// Join registers on the own stack.
constexpr uint32_t kJoinLength = 0;
constexpr uint32_t kJoinSeparator = 1;
constexpr uint32_t kJoinText = 2;
constexpr uint32_t kJoinIndex = 3;
// Whatever lies above these four slots is in transit: a converted separator, or an element with
// the result of its method.
constexpr uint32_t kJoinRegisters = 4;

// Join states after the length: the separator converted, then per element
// fetch, method called, text converted.
constexpr int kJoinSeparatorConverted = 2;
constexpr int kJoinFetch = 3;
constexpr int kJoinCalled = 4;
constexpr int kJoinConverted = 5;
// The argument frame of an element's method call resumes with this word.
constexpr uint32_t kJoinCallReturned = 0x3FFFFFCE;
// Elements joined in one activation before the join yields to the run loop.
constexpr uint32_t kJoinElementsPerStep = 256;

enum JoinMagic { kJoinMagicJoin, kJoinMagicToString, kJoinMagicToLocaleString };

// What sets toLocaleString apart from join and toString: the method looked up on object elements,
// the name used in an implementation error, and the texts for a missing method and for a result
// that is neither string nor object.
struct JoinVariant {
    PredefinedName method;
    const char* implementation;
    int missing_method_text;
    int bad_result_text;
};

constexpr JoinVariant kJoinToString = {PredefinedName::kToString, "array_join", kTextJoinNoToString,
                                       kTextJoinBadResult};
constexpr JoinVariant kJoinToLocaleString = {PredefinedName::kToLocaleString, "array_toLocaleString",
                                             kTextLocaleJoinNoMethod, kTextLocaleJoinBadResult};

// Calls the element's method with the element as this and no arguments; the
// result comes back through an argument frame of this function.
int CallElementMethod(ScriptObject* element, ScriptObject* method) {
    ExecutionContext* context = CurrentContext();
    // The element stays pushed as this until ArrayJoin pops it, on success and on failure alike.
    // The continuation serves as the method's caller frame, and its empty stack is what gives the
    // method no arguments.
    context->PushThis(element);
    context->PushContinuation(kJoinCallReturned);
    context->PushFrame(FrameKind::kCall, method, 1);
    return kJoinCalled;
}

// The number of elements a join visits: the length as it is (a fractional
// length of a generic object takes the element at its integer part too),
// except that a length outside 0 .. 2^32 - 1 is taken modulo 2^32 as
// ECMA-262 15.4.4.5 does; joining 2^32 empty places would never end.
double JoinLength(double length) {
    // A length of 2.5 is kept, so the join visits 0, 1 and 2; -1 becomes 4294967295 and 2^32
    // becomes 0.
    if (length >= 0 && length <= 4294967295.0) return length;
    return static_cast<double>(ValueToUint32(ScriptValue::Number(length)));
}

}  // namespace

// A single number argument is a length and creates no elements: 3 gives three empty places, while
// 1.5, -1 and NaN raise RangeError. Anything else is a list of elements, so the string "3" gives
// one element, and no arguments give an empty array.
int ArrayConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ArrayObject* array = NewResultArray();
    uint32_t count = caller_frame->stack_count;
    if (count == 1 && caller_frame->stack_data[0].IsNumber()) {
        double length = caller_frame->stack_data[0].AsNumber();
        if (!(length >= 0 && length <= 4294967295.0) || std::trunc(length) != length) {
            char text[128];
            std::snprintf(text, sizeof text, "%g", length);
            return ReportRuntimeError(own_frame, kRangeError, kTextArrayConstructorLength, text);
        }
        array->SetLength(static_cast<uint32_t>(length));
    } else {
        for (uint32_t i = 0; i < count; ++i) array->PutIndex(i, caller_frame->stack_data[i], array, 0);
    }
    return Answer(own_frame, ScriptValue::Object(array));
}

// join, toString (magic 1: no separator) and toLocaleString (magic 2).
// Object elements are joined by the text their toString (toLocaleString)
// answers; an object answer is converted to a string in turn.
int ArrayJoin(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    uint32_t state = own_frame->resume;
    // This entry is the argument frame, not the join itself: it has no registers, so it must pass
    // its status on before anything below touches the stack.
    if (state == kJoinCallReturned) return own_frame->status;
    ExecutionContext* context = CurrentContext();
    const JoinVariant& variant = magic == kJoinMagicToLocaleString ? kJoinToLocaleString : kJoinToString;
    if (state <= 1) {
        int read = ReadLengthStep(own_frame);
        if (read != 0) return read;
        own_frame->stack_data[kJoinLength] = ScriptValue::Number(JoinLength(own_frame->stack_data[kJoinLength].AsNumber()));
        ScriptValue separator = magic == kJoinMagicToString ? ScriptValue::Undefined()
                                                            : Argument(caller_frame, 0);
        // Just undefined means a comma; null is kept and becomes the text "null". The pushes must
        // follow the register order: separator, text, index.
        own_frame->Push(separator.IsUndefined() ? ScriptValue::String(NewAsciiString(",")) : separator);
        own_frame->Push(ScriptValue::String(NewStringOfLength(0)));
        own_frame->Push(ScriptValue::Number(0));
        if (separator.IsObject()) {
            context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(kJoinSeparator);
            return kJoinSeparatorConverted;
        }
        state = kJoinSeparatorConverted;
    } else if (own_frame->status == kFrameThrew || own_frame->status == kFrameAborted) {
        // CallElementMethod pushed the element as this. A call that threw or was aborted has to
        // take it off too, or the enclosing code would run with the wrong this.
        if (state == kJoinCalled) context->PopThis();
        return own_frame->status;
    }
    ScriptValue* registers = own_frame->stack_data;
    if (state == kJoinSeparatorConverted) {
        // A fifth value is there just when an object separator went through a to-string frame. A
        // primitive separator arrives with four slots and is converted on the next line.
        if (own_frame->stack_count > kJoinRegisters) registers[kJoinSeparator] = own_frame->Pop();
        if (!registers[kJoinSeparator].IsString()) registers[kJoinSeparator] = PrimitiveToString(registers[kJoinSeparator]);
        if (registers[kJoinLength].AsNumber() == 0) return Answer(own_frame, registers[kJoinText]);
        state = kJoinFetch;
    }
    for (uint32_t steps = 0;; ++steps) {
        uint32_t k = static_cast<uint32_t>(registers[kJoinIndex].AsNumber());
        ScriptValue piece;
        if (state == kJoinFetch) {
            // The text and index registers hold all the progress, so the same state word continues
            // with element k after the yield. A return for an element's method also starts the
            // count afresh.
            if (steps == kJoinElementsPerStep) return kJoinFetch;
            ScriptValue element;
            ScriptObject* self = CurrentThis();
            self->GetIndex(k, &element, self);
            if (element.IsObject()) {
                ScriptObject* object = element.AsObject();
                ScriptValue method;
                object->GetName(Predefined(variant.method), &method, object);
                if (!method.IsObject()) return ReportRuntimeError(own_frame, kTypeError, variant.missing_method_text);
                // The element keeps a slot below the coming result, which kJoinCalled then
                // overwrites.
                own_frame->Push(element);
                return CallElementMethod(object, method.AsObject());
            }
            piece = element.IsUndefined() || element.IsNull() ? ScriptValue::String(NewStringOfLength(0))
                                                               : PrimitiveToString(element);
        } else if (state == kJoinCalled) {
            context->PopThis();
            if (!IsNormalCompletion(own_frame->status)) {
                return ReportRuntimeError(own_frame, kError, kTextImplementation, variant.implementation);
            }
            ScriptValue result = own_frame->Pop();
            // The result takes the element's slot. An object result stays there while it is
            // converted, which is why kJoinConverted pops twice: the text, then the object. A
            // string is used at once, and other primitives such as a number raise TypeError.
            own_frame->Top() = result;
            if (result.IsObject()) {
                context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(
                    static_cast<int32_t>(own_frame->stack_count - 1));
                return kJoinConverted;
            }
            if (!result.IsString()) return ReportRuntimeError(own_frame, kTypeError, variant.bad_result_text);
            piece = own_frame->Pop();
        } else {
            piece = own_frame->Pop();
            own_frame->Pop();
        }
        ScriptValue& text = registers[kJoinText];
        // The separator follows a piece just when another element comes. For 1, null, 2 the text
        // grows as "1,", then "1,,", then "1,,2".
        text = ScriptValue::String(AppendString(text.AsString(), piece.AsString(), -1));
        double next = k + 1.0;
        if (!(next < registers[kJoinLength].AsNumber())) return Answer(own_frame, text);
        text = ScriptValue::String(AppendString(text.AsString(), registers[kJoinSeparator].AsString(), -1));
        registers[kJoinIndex] = ScriptValue::Number(next);
        state = kJoinFetch;
    }
}

// Joins this and the arguments into a new array, which is pushed first and so is the answer left
// on the stack. Arrays are spread by their present indexes, then n grows by their whole length to
// keep holes: [1,,3].concat(4, [5]) puts 1 at 0, 3 at 2, 4 at 3 and 5 at 4. Other values,
// including objects that merely have a length, take one place.
int ArrayConcat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ArrayObject* result = NewResultArray();
    own_frame->Push(ScriptValue::Object(result));
    uint32_t n = 0;
    for (uint32_t item = 0; item <= caller_frame->stack_count; ++item) {
        ScriptValue value = item == 0 ? ScriptValue::Object(CurrentThis()) : caller_frame->stack_data[item - 1];
        ScriptObject* object = value.IsObject() ? value.AsObject() : nullptr;
        if (object && object->GetClassId() == static_cast<unsigned>(ClassId::kArray)) {
            uint32_t index;
            ScriptValue element;
            for (uint32_t position = 0; object->GetIndexAt(position, &index, nullptr, &element); ++position) {
                result->PutIndex(n + index, element, result, 0);
            }
            n += ArrayLengthIndex(object);
        } else {
            result->PutIndex(n, value, result, 0);
            ++n;
        }
    }
    // Needed for holes at the end, which no PutIndex has counted.
    result->SetLength(n);
    return kFrameReturned;
}

int ArrayPop(ScriptFrame*, ScriptFrame* own_frame, int) {
    int read = ReadLengthStep(own_frame);
    if (read != 0) return read;
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[0].AsNumber());
    ScriptValue element;
    if (length > 0) {
        self->GetIndex(length - 1, &element, self);
        // The element is deleted explicitly because on an object that is no array, writing a
        // smaller length removes nothing.
        self->DeleteIndex(length - 1);
        --length;
    }
    return AnswerWithLength(own_frame, length, element);
}

int ArrayPush(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int read = ReadLengthStep(own_frame);
    if (read != 0) return read;
    ScriptObject* self = CurrentThis();
    // A double, so that counting does not wrap. From length 4294967295, two pushed values go to
    // index 4294967295 and to the name "4294967296"; an array then refuses the length 4294967297
    // with RangeError, while another object may keep it.
    double n = LengthIndex(own_frame->stack_data[0].AsNumber());
    for (uint32_t i = 0; i < caller_frame->stack_count; ++i, ++n) {
        if (n <= kLastIndex) {
            self->PutIndex(static_cast<uint32_t>(n), caller_frame->stack_data[i], self, 0);
        } else {
            StringValue* name = PrimitiveToString(ScriptValue::Number(n)).AsString();
            self->PutName(InternName(name), caller_frame->stack_data[i], self, 0);
        }
    }
    return AnswerWithLength(own_frame, n, ScriptValue::Number(n));
}

int ArrayReverse(ScriptFrame*, ScriptFrame* own_frame, int) {
    int read = ReadLengthStep(own_frame);
    if (read != 0) return read;
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[0].AsNumber());
    if (length > 0 && self->CountIndexes() > 0) {
        uint32_t last = length - 1;
        // The number of entries below the length; those beyond it, possible on objects that are no
        // arrays, stay put. Entries are swapped pairwise from both ends and each index i becomes
        // last - i, so the table ends up ascending again. With length 5, a at 0 and b at 3 become
        // b at 1 and a at 4.
        uint32_t count = self->IndexPosition(length);
        for (uint32_t k = 0; count > 0 && k <= (count - 1) / 2; ++k) {
            uint32_t p = count - 1 - k;
            uint32_t low_index, high_index;
            ScriptValue low_value, high_value;
            unsigned low_attributes, high_attributes;
            self->GetIndexAt(k, &low_index, &low_attributes, &low_value);
            self->GetIndexAt(p, &high_index, &high_attributes, &high_value);
            uint32_t new_low = last - high_index;
            uint32_t new_high = last - low_index;
            self->SetIndexAt(k, &new_low, &high_attributes, &high_value);
            // With an odd count the middle entry meets itself: one write has already mirrored its
            // index, and its old index must not be written back.
            if (p != k) self->SetIndexAt(p, &new_high, &low_attributes, &low_value);
        }
    }
    return Answer(own_frame, ScriptValue::Object(self));
}

int ArrayShift(ScriptFrame*, ScriptFrame* own_frame, int) {
    int read = ReadLengthStep(own_frame);
    if (read != 0) return read;
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[0].AsNumber());
    ScriptValue first;
    if (length > 0) {
        uint32_t index;
        if (self->GetIndexAt(0, &index, nullptr, &first) && index == 0) {
            self->RemoveIndexAt(0);
        } else {
            // The lookup may have filled this with a later element; index 0 is a hole, so the
            // answer is undefined.
            first = ScriptValue::Undefined();
        }
        // No entry has index 0 any more, so index - 1 cannot wrap, and going upward each entry
        // moves into a free place. With a at 0, b at 2 and length 3, a is answered, b moves to 1
        // and the length becomes 2.
        for (uint32_t position = 0; self->GetIndexAt(position, &index, nullptr, nullptr) && index < length;
             ++position) {
            uint32_t lowered = index - 1;
            self->SetIndexAt(position, &lowered, nullptr, nullptr);
        }
        --length;
    }
    return AnswerWithLength(own_frame, length, first);
}

int ArrayUnshift(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int read = ReadLengthStep(own_frame);
    if (read != 0) return read;
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[0].AsNumber());
    uint32_t m = caller_frame->stack_count;
    uint32_t h = self->IndexPosition(length);
    // Entries beyond the length could collide with the moved ones, so those up to l + m, where the
    // highest moved entry lands, are removed first. With indexes 0, 1 and 3, length 2 and two
    // arguments, l is 1 and index 3 goes.
    if (h > 0 && self->CountIndexes() > h) {
        uint32_t l;
        self->GetIndexAt(h - 1, &l, nullptr, nullptr);
        uint32_t index;
        for (uint32_t removed = 0; removed < m && self->GetIndexAt(h, &index, nullptr, nullptr) && index <= l + m;
             ++removed) {
            self->RemoveIndexAt(h);
        }
    }
    for (uint32_t position = 0; position < h; ++position) {
        uint32_t index;
        self->GetIndexAt(position, &index, nullptr, nullptr);
        index += m;
        self->SetIndexAt(position, &index, nullptr, nullptr);
    }
    // Each insertion is at the front of the table, so going from the last argument to the first
    // leaves them in order.
    for (uint32_t i = m; i-- > 0;) self->InsertIndexAt(0, i, 0, caller_frame->stack_data[i]);
    // Added as doubles, so a sum beyond 2^32 - 1 reaches the length check instead of wrapping.
    double new_length = static_cast<double>(length) + m;
    return AnswerWithLength(own_frame, new_length, ScriptValue::Number(new_length));
}

// Slots of slice and splice: the length, the two position arguments, then
// splice's result array.
constexpr uint32_t kRangeLength = 0;
constexpr uint32_t kRangeStart = 1;
constexpr uint32_t kRangeSecond = 2;
constexpr uint32_t kRangeNumbers = 3;

// Pushes the length of this and the first two arguments (absent ones as
// undefined) to be converted to numbers.
void PushRangeValues(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    own_frame->Push(GetLengthValue(CurrentThis()));
    // An absent start is pushed as 0, which needs no conversion.
    own_frame->Push(HasArgument(caller_frame, 0) ? Argument(caller_frame, 0) : ScriptValue::Number(0));
    own_frame->Push(Argument(caller_frame, 1));
}

int ArraySlice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (own_frame->resume == 0) PushRangeValues(caller_frame, own_frame);
    int converted = NumbersInPlace(own_frame, kRangeNumbers);
    if (converted != 0) return converted;
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[kRangeLength].AsNumber());
    uint32_t start = RelativePosition(own_frame->stack_data[kRangeStart], length);
    // Asked of the caller's arguments, because the own slot has become NaN by now and would count
    // as position 0.
    bool to_end = Argument(caller_frame, 1).IsUndefined();
    uint32_t end = to_end ? length : RelativePosition(own_frame->stack_data[kRangeSecond], length);
    ArrayObject* result = NewResultArray();
    own_frame->Push(ScriptValue::Object(result));
    uint32_t index;
    ScriptValue element;
    // Starts at the first present index not below start. For length 5, slice(-3, -1) gives start 2
    // and end 4, so indexes 2 and 3 become 0 and 1. An end at or before start copies nothing.
    for (uint32_t position = self->IndexPosition(start);
         self->GetIndexAt(position, &index, nullptr, &element) && index < end; ++position) {
        result->PutIndex(index - start, element, result, 0);
    }
    return kFrameReturned;
}

int ArraySplice(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    if (own_frame->resume == 0) {
        ArrayObject* created = NewResultArray();
        // With fewer than two arguments nothing is removed. The return also guarantees that
        // stack_count - 2 below does not wrap.
        if (caller_frame->stack_count < 2) return Answer(own_frame, ScriptValue::Object(created));
        PushRangeValues(caller_frame, own_frame);
        // The result lies above the three number slots, so it survives suspended conversions and
        // is on top again once they are done.
        own_frame->Push(ScriptValue::Object(created));
    }
    int converted = NumbersInPlace(own_frame, kRangeNumbers);
    if (converted != 0) return converted;
    ArrayObject* result = AsArrayObject(own_frame->Top().AsObject());
    ScriptObject* self = CurrentThis();
    uint32_t length = LengthIndex(own_frame->stack_data[kRangeLength].AsNumber());
    uint32_t s = RelativePosition(own_frame->stack_data[kRangeStart], length);
    double count = NumberToInteger(own_frame->stack_data[kRangeSecond]).AsNumber();
    // s is at most the length, so length - s does not wrap; a negative count deletes nothing, and
    // one too large stops at the end.
    uint32_t d = static_cast<uint32_t>(std::clamp<double>(count, 0, length - s));
    uint32_t m = caller_frame->stack_count - 2;
    const ScriptValue* items = caller_frame->stack_data + 2;
    uint32_t i = self->IndexPosition(s);
    // Step j handles index s + j, and i is the table position of the next entry not yet handled. A
    // present entry inside the deleted range goes to the result, and its place is overwritten by a
    // new item or removed. After a removal i stays, since the next entry has slid into that
    // position.
    for (uint32_t j = 0; j < std::max(d, m); ++j) {
        uint32_t index;
        ScriptValue element;
        bool present = self->GetIndexAt(i, &index, nullptr, &element) && index == s + j;
        if (present && j < d) {
            result->PutIndex(j, element, result, 0);
            if (j < m) {
                self->SetIndexAt(i, nullptr, nullptr, &items[j]);
                ++i;
            } else {
                self->RemoveIndexAt(i);
            }
        } else if (j < m) {
            // Fills a hole or, once j reaches d, goes in before an entry that may still have this
            // same index; the renumbering below moves that entry on.
            self->InsertIndexAt(i, s + j, 0, items[j]);
            ++i;
        }
    }
    // The entries behind the range shift by m - d. In [a, b, c, d].splice(1, 2, x), b and c go to
    // the result, x takes index 1, d moves from 3 to 3 + 1 - 2 = 2, and the length becomes 3.
    if (m != d) {
        uint32_t index;
        for (; self->GetIndexAt(i, &index, nullptr, nullptr) && index < length; ++i) {
            uint32_t moved = index + m - d;
            self->SetIndexAt(i, &moved, nullptr, nullptr);
        }
    }
    // Deleted holes count as well, so the length is d even when the last places of the result are
    // empty.
    result->SetLength(d);
    return AnswerWithLength(own_frame, static_cast<double>(length) + m - d, own_frame->Pop());
}

void InstallArrayLibrary(ScriptGlobalObject* global) {
    // The prototype is itself an array object. One already in the slot is kept, so references to
    // it stay good, and just its methods are installed.
    ScriptObject*& slot = global->prototypes[static_cast<int>(StandardClass::kArray)];
    if (!slot) slot = NewArrayObject(StandardPrototype(global, StandardClass::kObject));
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, ArrayJoin, 0, kJoinMagicToString},
        {PredefinedName::kToLocaleString, ArrayJoin, 0, kJoinMagicToLocaleString},
        {PredefinedName::kConcat, ArrayConcat, 1, 0},
        {PredefinedName::kJoin, ArrayJoin, 1, kJoinMagicJoin},
        {PredefinedName::kPop, ArrayPop, 0, 0},
        {PredefinedName::kPush, ArrayPush, 1, 0},
        {PredefinedName::kReverse, ArrayReverse, 0, 0},
        {PredefinedName::kShift, ArrayShift, 0, 0},
        {PredefinedName::kSlice, ArraySlice, 2, 0},
        {PredefinedName::kSort, ArraySort, 1, 0},
        {PredefinedName::kSplice, ArraySplice, 2, 0},
        {PredefinedName::kUnshift, ArrayUnshift, 1, 0},
    };
    InstallNativeFunctions(slot, global, kMethods, std::size(kMethods));
    InstallStandardConstructor(global, StandardClass::kArray, ArrayConstructor, ArrayConstructor,
                               PredefinedName::kArray, 1);
}

}  // namespace velka
