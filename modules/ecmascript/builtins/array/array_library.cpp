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

ScriptObject* This() {
    return CurrentContext()->CurrentThis();
}

ArrayObject* NewResultArray() {
    return NewArrayObject(StandardPrototype(CurrentRealm(), StandardClass::kArray));
}

// Stores the new length of this, then answers the value; an array length
// beyond 2^32 - 1 raises RangeError.
int AnswerWithLength(ScriptFrame* ownFrame, double length, ScriptValue value) {
    if (WriteArrayLength(This(), length) == kPutLengthOutOfRange) {
        return ReportRuntimeError(ownFrame, kRangeError, kTextArrayLength);
    }
    return Answer(ownFrame, value);
}

// The highest index of the property table.
constexpr double kLastIndex = 4294967295.0;

// Join registers on the own stack.
constexpr uint32_t kJoinLength = 0;
constexpr uint32_t kJoinSeparator = 1;
constexpr uint32_t kJoinText = 2;
constexpr uint32_t kJoinIndex = 3;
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

struct JoinVariant {
    PredefinedName method;
    const char* implementation;
    int missingMethodText;
    int badResultText;
};

constexpr JoinVariant kJoinToString = {PredefinedName::kToString, "array_join", kTextJoinNoToString,
                                       kTextJoinBadResult};
constexpr JoinVariant kJoinToLocaleString = {PredefinedName::kToLocaleString, "array_toLocaleString",
                                             kTextLocaleJoinNoMethod, kTextLocaleJoinBadResult};

// Calls the element's method with the element as this and no arguments; the
// result comes back through an argument frame of this function.
int CallElementMethod(ScriptObject* element, ScriptObject* method) {
    ExecutionContext* context = CurrentContext();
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
    if (length >= 0 && length <= 4294967295.0) return length;
    return static_cast<double>(ValueToUint32(ScriptValue::Number(length)));
}

}  // namespace

int ArrayConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ArrayObject* array = NewResultArray();
    uint32_t count = callerFrame->stackCount;
    if (count == 1 && callerFrame->stackData[0].IsNumber()) {
        double length = callerFrame->stackData[0].AsNumber();
        if (!(length >= 0 && length <= 4294967295.0) || std::trunc(length) != length) {
            char text[128];
            std::snprintf(text, sizeof text, "%g", length);
            return ReportRuntimeError(ownFrame, kRangeError, kTextArrayConstructorLength, text);
        }
        array->SetLength(static_cast<uint32_t>(length));
    } else {
        for (uint32_t i = 0; i < count; ++i) array->PutIndex(i, callerFrame->stackData[i], array, 0);
    }
    return Answer(ownFrame, ScriptValue::Object(array));
}

// join, toString (magic 1: no separator) and toLocaleString (magic 2).
// Object elements are joined by the text their toString (toLocaleString)
// answers; an object answer is converted to a string in turn.
int ArrayJoin(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    uint32_t state = ownFrame->resume;
    if (state == kJoinCallReturned) return ownFrame->status;
    ExecutionContext* context = CurrentContext();
    const JoinVariant& variant = magic == kJoinMagicToLocaleString ? kJoinToLocaleString : kJoinToString;
    if (state <= 1) {
        int read = ReadLengthStep(ownFrame);
        if (read != 0) return read;
        ownFrame->stackData[kJoinLength] = ScriptValue::Number(JoinLength(ownFrame->stackData[kJoinLength].AsNumber()));
        ScriptValue separator = magic == kJoinMagicToString ? ScriptValue::Undefined()
                                                            : Argument(callerFrame, 0);
        ownFrame->Push(separator.IsUndefined() ? ScriptValue::String(NewAsciiString(",")) : separator);
        ownFrame->Push(ScriptValue::String(NewStringOfLength(0)));
        ownFrame->Push(ScriptValue::Number(0));
        if (separator.IsObject()) {
            context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(kJoinSeparator);
            return kJoinSeparatorConverted;
        }
        state = kJoinSeparatorConverted;
    } else if (ownFrame->status == kFrameThrew || ownFrame->status == kFrameAborted) {
        if (state == kJoinCalled) context->PopThis();
        return ownFrame->status;
    }
    ScriptValue* registers = ownFrame->stackData;
    if (state == kJoinSeparatorConverted) {
        if (ownFrame->stackCount > kJoinRegisters) registers[kJoinSeparator] = ownFrame->Pop();
        if (!registers[kJoinSeparator].IsString()) registers[kJoinSeparator] = PrimitiveToString(registers[kJoinSeparator]);
        if (registers[kJoinLength].AsNumber() == 0) return Answer(ownFrame, registers[kJoinText]);
        state = kJoinFetch;
    }
    for (uint32_t steps = 0;; ++steps) {
        uint32_t k = static_cast<uint32_t>(registers[kJoinIndex].AsNumber());
        ScriptValue piece;
        if (state == kJoinFetch) {
            if (steps == kJoinElementsPerStep) return kJoinFetch;
            ScriptValue element;
            ScriptObject* self = This();
            self->GetIndex(k, &element, self);
            if (element.IsObject()) {
                ScriptObject* object = element.AsObject();
                ScriptValue method;
                object->GetName(Predefined(variant.method), &method, object);
                if (!method.IsObject()) return ReportRuntimeError(ownFrame, kTypeError, variant.missingMethodText);
                ownFrame->Push(element);
                return CallElementMethod(object, method.AsObject());
            }
            piece = element.IsUndefined() || element.IsNull() ? ScriptValue::String(NewStringOfLength(0))
                                                               : PrimitiveToString(element);
        } else if (state == kJoinCalled) {
            context->PopThis();
            if (!IsNormalCompletion(ownFrame->status)) {
                return ReportRuntimeError(ownFrame, kError, kTextImplementation, variant.implementation);
            }
            ScriptValue result = ownFrame->Pop();
            ownFrame->Top() = result;
            if (result.IsObject()) {
                context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(
                    static_cast<int32_t>(ownFrame->stackCount - 1));
                return kJoinConverted;
            }
            if (!result.IsString()) return ReportRuntimeError(ownFrame, kTypeError, variant.badResultText);
            piece = ownFrame->Pop();
        } else {
            piece = ownFrame->Pop();
            ownFrame->Pop();
        }
        ScriptValue& text = registers[kJoinText];
        text = ScriptValue::String(AppendString(text.AsString(), piece.AsString(), -1));
        double next = k + 1.0;
        if (!(next < registers[kJoinLength].AsNumber())) return Answer(ownFrame, text);
        text = ScriptValue::String(AppendString(text.AsString(), registers[kJoinSeparator].AsString(), -1));
        registers[kJoinIndex] = ScriptValue::Number(next);
        state = kJoinFetch;
    }
}

int ArrayConcat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ArrayObject* result = NewResultArray();
    ownFrame->Push(ScriptValue::Object(result));
    uint32_t n = 0;
    for (uint32_t item = 0; item <= callerFrame->stackCount; ++item) {
        ScriptValue value = item == 0 ? ScriptValue::Object(This()) : callerFrame->stackData[item - 1];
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
    result->SetLength(n);
    return kFrameReturned;
}

int ArrayPop(ScriptFrame*, ScriptFrame* ownFrame, int) {
    int read = ReadLengthStep(ownFrame);
    if (read != 0) return read;
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[0].AsNumber());
    ScriptValue element;
    if (length > 0) {
        self->GetIndex(length - 1, &element, self);
        self->DeleteIndex(length - 1);
        --length;
    }
    return AnswerWithLength(ownFrame, length, element);
}

int ArrayPush(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int read = ReadLengthStep(ownFrame);
    if (read != 0) return read;
    ScriptObject* self = This();
    double n = LengthIndex(ownFrame->stackData[0].AsNumber());
    for (uint32_t i = 0; i < callerFrame->stackCount; ++i, ++n) {
        if (n <= kLastIndex) {
            self->PutIndex(static_cast<uint32_t>(n), callerFrame->stackData[i], self, 0);
        } else {
            StringValue* name = PrimitiveToString(ScriptValue::Number(n)).AsString();
            self->PutName(InternName(name), callerFrame->stackData[i], self, 0);
        }
    }
    return AnswerWithLength(ownFrame, n, ScriptValue::Number(n));
}

int ArrayReverse(ScriptFrame*, ScriptFrame* ownFrame, int) {
    int read = ReadLengthStep(ownFrame);
    if (read != 0) return read;
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[0].AsNumber());
    if (length > 0 && self->CountIndexes() > 0) {
        uint32_t last = length - 1;
        uint32_t count = self->IndexPosition(length);
        for (uint32_t k = 0; count > 0 && k <= (count - 1) / 2; ++k) {
            uint32_t p = count - 1 - k;
            uint32_t lowIndex, highIndex;
            ScriptValue lowValue, highValue;
            unsigned lowAttributes, highAttributes;
            self->GetIndexAt(k, &lowIndex, &lowAttributes, &lowValue);
            self->GetIndexAt(p, &highIndex, &highAttributes, &highValue);
            uint32_t newLow = last - highIndex;
            uint32_t newHigh = last - lowIndex;
            self->SetIndexAt(k, &newLow, &highAttributes, &highValue);
            if (p != k) self->SetIndexAt(p, &newHigh, &lowAttributes, &lowValue);
        }
    }
    return Answer(ownFrame, ScriptValue::Object(self));
}

int ArrayShift(ScriptFrame*, ScriptFrame* ownFrame, int) {
    int read = ReadLengthStep(ownFrame);
    if (read != 0) return read;
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[0].AsNumber());
    ScriptValue first;
    if (length > 0) {
        uint32_t index;
        if (self->GetIndexAt(0, &index, nullptr, &first) && index == 0) {
            self->RemoveIndexAt(0);
        } else {
            first = ScriptValue::Undefined();
        }
        for (uint32_t position = 0; self->GetIndexAt(position, &index, nullptr, nullptr) && index < length;
             ++position) {
            uint32_t lowered = index - 1;
            self->SetIndexAt(position, &lowered, nullptr, nullptr);
        }
        --length;
    }
    return AnswerWithLength(ownFrame, length, first);
}

int ArrayUnshift(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int read = ReadLengthStep(ownFrame);
    if (read != 0) return read;
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[0].AsNumber());
    uint32_t m = callerFrame->stackCount;
    uint32_t h = self->IndexPosition(length);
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
    for (uint32_t i = m; i-- > 0;) self->InsertIndexAt(0, i, 0, callerFrame->stackData[i]);
    double newLength = static_cast<double>(length) + m;
    return AnswerWithLength(ownFrame, newLength, ScriptValue::Number(newLength));
}

// Slots of slice and splice: the length, the two position arguments, then
// splice's result array.
constexpr uint32_t kRangeLength = 0;
constexpr uint32_t kRangeStart = 1;
constexpr uint32_t kRangeSecond = 2;
constexpr uint32_t kRangeNumbers = 3;

// Pushes the length of this and the first two arguments (absent ones as
// undefined) to be converted to numbers.
void PushRangeValues(ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    ownFrame->Push(GetLengthValue(This()));
    ownFrame->Push(HasArgument(callerFrame, 0) ? Argument(callerFrame, 0) : ScriptValue::Number(0));
    ownFrame->Push(Argument(callerFrame, 1));
}

int ArraySlice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (ownFrame->resume == 0) PushRangeValues(callerFrame, ownFrame);
    int converted = NumbersInPlace(ownFrame, kRangeNumbers);
    if (converted != 0) return converted;
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[kRangeLength].AsNumber());
    uint32_t start = RelativePosition(ownFrame->stackData[kRangeStart], length);
    bool toEnd = Argument(callerFrame, 1).IsUndefined();
    uint32_t end = toEnd ? length : RelativePosition(ownFrame->stackData[kRangeSecond], length);
    ArrayObject* result = NewResultArray();
    ownFrame->Push(ScriptValue::Object(result));
    uint32_t index;
    ScriptValue element;
    for (uint32_t position = self->IndexPosition(start);
         self->GetIndexAt(position, &index, nullptr, &element) && index < end; ++position) {
        result->PutIndex(index - start, element, result, 0);
    }
    return kFrameReturned;
}

int ArraySplice(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (ownFrame->resume == 0) {
        ArrayObject* created = NewResultArray();
        if (callerFrame->stackCount < 2) return Answer(ownFrame, ScriptValue::Object(created));
        PushRangeValues(callerFrame, ownFrame);
        ownFrame->Push(ScriptValue::Object(created));
    }
    int converted = NumbersInPlace(ownFrame, kRangeNumbers);
    if (converted != 0) return converted;
    ArrayObject* result = AsArrayObject(ownFrame->Top().AsObject());
    ScriptObject* self = This();
    uint32_t length = LengthIndex(ownFrame->stackData[kRangeLength].AsNumber());
    uint32_t s = RelativePosition(ownFrame->stackData[kRangeStart], length);
    double count = NumberToInteger(ownFrame->stackData[kRangeSecond]).AsNumber();
    uint32_t d = static_cast<uint32_t>(std::clamp<double>(count, 0, length - s));
    uint32_t m = callerFrame->stackCount - 2;
    const ScriptValue* items = callerFrame->stackData + 2;
    uint32_t i = self->IndexPosition(s);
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
            self->InsertIndexAt(i, s + j, 0, items[j]);
            ++i;
        }
    }
    if (m != d) {
        uint32_t index;
        for (; self->GetIndexAt(i, &index, nullptr, nullptr) && index < length; ++i) {
            uint32_t moved = index + m - d;
            self->SetIndexAt(i, &moved, nullptr, nullptr);
        }
    }
    result->SetLength(d);
    return AnswerWithLength(ownFrame, static_cast<double>(length) + m - d, ownFrame->Pop());
}

void InstallArrayLibrary(ScriptGlobalObject* global) {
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
