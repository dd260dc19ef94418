#include "ecmascript/builtins/array/array_sort.h"

#include <algorithm>

#include "ecmascript/builtins/array/array_elements.h"
#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Register slots of the sort's own stack; the work areas follow: values
// and string keys of area A, then values and keys of area B.
enum SortSlot : uint32_t {
    kLength,
    kComparator,
    kCompareThunk,
    kCount,
    kWidth,
    kLow,
    kLeft,
    kRight,
    kOut,
    kPhase,
    kUndefinedCount,
    kSlotCount,
};

// Resume word 1 is the length's conversion.
constexpr int kResumeConverted = 2;
constexpr int kResumeCompared = 3;

struct SortRegisters {
    uint32_t n, width, lo, i, j, k, phase;
};

uint32_t Slot(ScriptFrame* frame, uint32_t slot) {
    return static_cast<uint32_t>(frame->stackData[slot].AsNumber());
}

SortRegisters Load(ScriptFrame* frame) {
    return {Slot(frame, kCount), Slot(frame, kWidth), Slot(frame, kLow), Slot(frame, kLeft),
            Slot(frame, kRight), Slot(frame, kOut), Slot(frame, kPhase)};
}

void Store(ScriptFrame* frame, const SortRegisters& r) {
    const uint32_t values[] = {r.n, r.width, r.lo, r.i, r.j, r.k, r.phase};
    for (uint32_t s = kCount; s <= kPhase; ++s) frame->stackData[s] = ScriptValue::Number(values[s - kCount]);
}

// Calls the comparator below its two arguments on the caller's stack, with
// no this value of its own.
int SortCompareCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ExecutionContext* context = CurrentContext();
    if (ownFrame->resume != 0) {
        context->PopThis();
        return ownFrame->status;
    }
    ownFrame->Push(callerFrame->Below(1));
    ownFrame->Push(callerFrame->Below(0));
    context->PushThis(context->GlobalObject());
    context->PushFrame(FrameKind::kCall, callerFrame->Below(2).AsObject(), 0);
    return 1;
}

// Copies the own elements into area A: the defined values first; counts
// the undefined ones.
uint32_t Collect(ScriptObject* self, ScriptFrame* frame) {
    uint32_t count = 0;
    uint32_t undefinedCount = 0;
    ScriptValue value;
    for (uint32_t position = 0; self->GetIndexAt(position, nullptr, nullptr, &value); ++position) {
        if (value.IsUndefined()) {
            ++undefinedCount;
        } else {
            frame->Push(value);
            ++count;
        }
    }
    frame->stackData[kUndefinedCount] = ScriptValue::Number(undefinedCount);
    frame->FillTo(kSlotCount + 4 * count);
    for (uint32_t t = 0; t < count; ++t) frame->stackData[kSlotCount + count + t] = frame->stackData[kSlotCount + t];
    return count;
}

void WriteBack(ScriptObject* self, ScriptFrame* frame, uint32_t n) {
    uint32_t undefinedCount = Slot(frame, kUndefinedCount);
    for (uint32_t t = 0; t < n; ++t) self->PutIndex(t, frame->stackData[kSlotCount + t], self, 0);
    for (uint32_t t = 0; t < undefinedCount; ++t) self->PutIndex(n + t, ScriptValue::Undefined(), self, 0);
    uint32_t keep = self->IndexPosition(n + undefinedCount);
    while (self->CountIndexes() > keep) self->RemoveIndexAt(self->CountIndexes() - 1);
}

int Finish(ScriptFrame* frame, ScriptObject* self) {
    frame->Push(ScriptValue::Object(self));
    return kFrameReturned;
}

}  // namespace

int ArraySort(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ExecutionContext* context = CurrentContext();
    ScriptObject* self = context->CurrentThis();
    ScriptFrame* frame = ownFrame;
    SortRegisters r;
    int order = 0;
    bool haveOrder = false;
    if (frame->resume <= 1) {
        // The length is converted (its conversion may run script code) but
        // the sort covers the own elements whatever it says.
        if (frame->resume == 0) {
            frame->FillTo(kSlotCount);
            frame->stackData[kLength] = GetLengthValue(self);
        }
        int read = NumbersInPlace(frame, 1);
        if (read != 0) return read;
        ScriptValue comparator = Argument(callerFrame, 0);
        bool withComparator = comparator.IsObject();
        frame->stackData[kComparator] = withComparator ? comparator : ScriptValue::Undefined();
        if (withComparator) {
            ScriptObject* global = context->GlobalObject();
            frame->stackData[kCompareThunk] = ScriptValue::Object(NewNativeFunction(
                global, StandardPrototype(global, StandardClass::kFunction), SortCompareCall, nullptr,
                PredefinedName::kNone, 2, -1));
        }
        r = {0, 1, 0, 0, 0, 0, withComparator ? 1u : 0u};
        r.n = Collect(self, frame);
        r.j = std::min(1u, r.n);
        r.i = 0;
    } else {
        if (!IsNormalCompletion(frame->status)) return frame->status;
        r = Load(frame);
        ScriptValue result = frame->Pop();
        if (frame->resume == static_cast<uint32_t>(kResumeConverted)) {
            frame->stackData[kSlotCount + r.n + r.i] = result;
            ++r.i;
        } else {
            frame->Drop(3);
            if (result.IsObject()) return Finish(frame, self);
            double number = PrimitiveToNumber(result).AsNumber();
            order = number > 0 ? 1 : 0;
            haveOrder = true;
        }
    }
    uint32_t n = r.n;
    uint32_t aValues = kSlotCount, aKeys = kSlotCount + n, bValues = kSlotCount + 2 * n, bKeys = kSlotCount + 3 * n;
    ScriptValue* stack = frame->stackData;
    // Phase 0: the string keys of the values (objects through their toString).
    for (; r.phase == 0 && r.i < n; ++r.i) {
        ScriptValue value = stack[aValues + r.i];
        if (value.IsObject()) {
            Store(frame, r);
            context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(static_cast<int32_t>(aValues + r.i));
            return kResumeConverted;
        }
        stack[aKeys + r.i] = PrimitiveToString(value);
    }
    if (r.phase == 0) {
        r.phase = 1;
        r.i = 0;
    }
    // Phase 1: bottom-up merge sort from area A into area B and back.
    while (r.width < n) {
        uint32_t mid = std::min(r.lo + r.width, n);
        uint32_t hi = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.lo} + 2ull * r.width, n));
        if (r.i < mid && r.j < hi) {
            if (!haveOrder) {
                if (stack[kComparator].IsObject()) {
                    Store(frame, r);
                    frame->Push(stack[kComparator]);
                    frame->Push(stack[aValues + r.i]);
                    frame->Push(frame->stackData[aValues + r.j]);
                    context->PushFrame(FrameKind::kCall, frame->stackData[kCompareThunk].AsObject(), 0);
                    return kResumeCompared;
                }
                order = CompareStrings(stack[aKeys + r.i].AsString(), stack[aKeys + r.j].AsString()) > 0;
            }
            haveOrder = false;
            uint32_t from = order > 0 ? r.j++ : r.i++;
            stack[bValues + r.k] = stack[aValues + from];
            stack[bKeys + r.k] = stack[aKeys + from];
            ++r.k;
            continue;
        }
        for (uint32_t from = r.i < mid ? r.i : r.j; from < (r.i < mid ? mid : hi); ++from, ++r.k) {
            stack[bValues + r.k] = stack[aValues + from];
            stack[bKeys + r.k] = stack[aKeys + from];
        }
        r.lo = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.lo} + 2ull * r.width, n));
        if (r.lo >= n) {
            std::copy(stack + bValues, stack + bValues + 2 * n, stack + aValues);
            r.width = r.width > n / 2 ? n : r.width * 2;
            r.lo = 0;
        }
        r.i = r.lo;
        r.j = std::min(r.lo + r.width, n);
        r.k = r.lo;
    }
    WriteBack(self, frame, n);
    return Finish(frame, self);
}

}  // namespace velka
