/*
 * Sorts an object's indexed elements with a merge sort that can stop whenever script code has to
 * run. The elements are copied to the frame's stack, given string keys when there is no
 * comparator, merged between two work areas and written back only at the end. Before each call
 * into script the registers are stored in fixed slots and a resume word is returned; the next
 * entry loads them and continues at the same element or comparison.
 */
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
    // kCount through kPhase stand in the order of the SortRegisters fields. Store writes them as
    // one run, so a slot added or moved here needs the same change there.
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

// lo is the start of the pair of runs being merged and width the length of one run; i and j are
// the next elements of the left and right run, k the next output place. In phase 0, i alone is
// used, as the index of the key being made.
struct SortRegisters {
    uint32_t n, width, lo, i, j, k, phase;
};

uint32_t Slot(ScriptFrame* frame, uint32_t slot) {
    return static_cast<uint32_t>(frame->stack_data[slot].AsNumber());
}

SortRegisters Load(ScriptFrame* frame) {
    return {Slot(frame, kCount), Slot(frame, kWidth), Slot(frame, kLow), Slot(frame, kLeft),
            Slot(frame, kRight), Slot(frame, kOut), Slot(frame, kPhase)};
}

void Store(ScriptFrame* frame, const SortRegisters& r) {
    const uint32_t values[] = {r.n, r.width, r.lo, r.i, r.j, r.k, r.phase};
    for (uint32_t s = kCount; s <= kPhase; ++s) frame->stack_data[s] = ScriptValue::Number(values[s - kCount]);
}

// Calls the comparator below its two arguments on the caller's stack, with
// no this value of its own.
int SortCompareCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    // The resumed entry pops the this value before it passes on the status, so the push below is
    // balanced after a throw too.
    ExecutionContext* context = CurrentContext();
    if (own_frame->resume != 0) {
        context->PopThis();
        return own_frame->status;
    }
    own_frame->Push(caller_frame->Below(1));
    own_frame->Push(caller_frame->Below(0));
    context->PushThis(context->GlobalObject());
    context->PushFrame(FrameKind::kCall, caller_frame->Below(2).AsObject(), 0);
    return 1;
}

// Copies the own elements into area A: the defined values first; counts
// the undefined ones.
uint32_t Collect(ScriptObject* self, ScriptFrame* frame) {
    // GetIndexAt goes by position among the present indices, so holes are skipped: 3, undefined, a
    // hole and 1 give a count of 2 and one undefined.
    uint32_t count = 0;
    uint32_t undefined_count = 0;
    ScriptValue value;
    for (uint32_t position = 0; self->GetIndexAt(position, nullptr, nullptr, &value); ++position) {
        if (value.IsUndefined()) {
            ++undefined_count;
        } else {
            frame->Push(value);
            ++count;
        }
    }
    frame->stack_data[kUndefinedCount] = ScriptValue::Number(undefined_count);
    frame->FillTo(kSlotCount + 4 * count);
    // The key places start as copies of the values. Phase 0 replaces them with strings; with a
    // comparator they are moved along but not compared.
    for (uint32_t t = 0; t < count; ++t) frame->stack_data[kSlotCount + count + t] = frame->stack_data[kSlotCount + t];
    return count;
}

// Values fill 0 to n - 1 and the undefined ones follow. Whatever index remains above them is
// removed from the end, which moves the holes last: with n = 2 and one undefined, indices from 3
// up go.
void WriteBack(ScriptObject* self, ScriptFrame* frame, uint32_t n) {
    uint32_t undefined_count = Slot(frame, kUndefinedCount);
    for (uint32_t t = 0; t < n; ++t) self->PutIndex(t, frame->stack_data[kSlotCount + t], self, 0);
    for (uint32_t t = 0; t < undefined_count; ++t) self->PutIndex(n + t, ScriptValue::Undefined(), self, 0);
    uint32_t keep = self->IndexPosition(n + undefined_count);
    while (self->CountIndexes() > keep) self->RemoveIndexAt(self->CountIndexes() - 1);
}

int Finish(ScriptFrame* frame, ScriptObject* self) {
    frame->Push(ScriptValue::Object(self));
    return kFrameReturned;
}

}  // namespace

int ArraySort(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ExecutionContext* context = CurrentContext();
    ScriptObject* self = context->CurrentThis();
    ScriptFrame* frame = own_frame;
    SortRegisters r;
    int order = 0;
    bool have_order = false;
    if (frame->resume <= 1) {
        // The length is converted (its conversion may run script code) but
        // the sort covers the own elements whatever it says.
        if (frame->resume == 0) {
            frame->FillTo(kSlotCount);
            frame->stack_data[kLength] = GetLengthValue(self);
        }
        int read = NumbersInPlace(frame, 1);
        if (read != 0) return read;
        ScriptValue comparator = Argument(caller_frame, 0);
        bool with_comparator = comparator.IsObject();
        frame->stack_data[kComparator] = with_comparator ? comparator : ScriptValue::Undefined();
        if (with_comparator) {
            ScriptObject* global = context->GlobalObject();
            frame->stack_data[kCompareThunk] = ScriptValue::Object(NewNativeFunction(
                global, StandardPrototype(global, StandardClass::kFunction), SortCompareCall, nullptr,
                PredefinedName::kNone, 2, -1));
        }
        // Runs start at width 1. A comparator needs no string keys, so its sort begins in phase 1.
        r = {0, 1, 0, 0, 0, 0, with_comparator ? 1u : 0u};
        r.n = Collect(self, frame);
        r.j = std::min(1u, r.n);
        r.i = 0;
    } else {
        // A conversion or comparator that threw ends here, before WriteBack, so the sort has
        // stored nothing in the object.
        if (!IsNormalCompletion(frame->status)) return frame->status;
        r = Load(frame);
        ScriptValue result = frame->Pop();
        if (frame->resume == static_cast<uint32_t>(kResumeConverted)) {
            frame->stack_data[kSlotCount + r.n + r.i] = result;
            ++r.i;
        } else {
            // Drops the comparator and the two values pushed for the call, which brings the stack
            // back to the end of the work areas.
            frame->Drop(3);
            if (result.IsObject()) return Finish(frame, self);
            double number = PrimitiveToNumber(result).AsNumber();
            // NaN, zero and negative answers all become 0, which takes the left element.
            order = number > 0 ? 1 : 0;
            have_order = true;
        }
    }
    uint32_t n = r.n;
    // Four areas of n slots each: for n = 3 they start at 11, 14, 17 and 20.
    uint32_t a_values = kSlotCount, a_keys = kSlotCount + n, b_values = kSlotCount + 2 * n, b_keys = kSlotCount + 3 * n;
    ScriptValue* stack = frame->stack_data;
    // Phase 0: the string keys of the values (objects through their toString).
    for (; r.phase == 0 && r.i < n; ++r.i) {
        ScriptValue value = stack[a_values + r.i];
        if (value.IsObject()) {
            Store(frame, r);
            context->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(static_cast<int32_t>(a_values + r.i));
            return kResumeConverted;
        }
        stack[a_keys + r.i] = PrimitiveToString(value);
    }
    if (r.phase == 0) {
        r.phase = 1;
        r.i = 0;
    }
    // Phase 1: bottom-up merge sort from area A into area B and back.
    while (r.width < n) {
        uint32_t mid = std::min(r.lo + r.width, n);
        // Computed in 64 bits, since lo plus twice the width can pass 2^32 before it is cut to n.
        uint32_t hi = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.lo} + 2ull * r.width, n));
        if (r.i < mid && r.j < hi) {
            // After a comparator call the answer is already in order, and i and j are unchanged,
            // so the same pair is settled without a second call.
            if (!have_order) {
                if (stack[kComparator].IsObject()) {
                    Store(frame, r);
                    frame->Push(stack[kComparator]);
                    frame->Push(stack[a_values + r.i]);
                    frame->Push(frame->stack_data[a_values + r.j]);
                    context->PushFrame(FrameKind::kCall, frame->stack_data[kCompareThunk].AsObject(), 0);
                    return kResumeCompared;
                }
                order = CompareStrings(stack[a_keys + r.i].AsString(), stack[a_keys + r.j].AsString()) > 0;
            }
            have_order = false;
            // Only a positive order takes the right element; equal ones keep their order, which
            // makes the sort stable.
            uint32_t from = order > 0 ? r.j++ : r.i++;
            stack[b_values + r.k] = stack[a_values + from];
            stack[b_keys + r.k] = stack[a_keys + from];
            ++r.k;
            continue;
        }
        // At most one run has elements left. r.i does not change in this loop, so the choice of
        // run holds to its end.
        for (uint32_t from = r.i < mid ? r.i : r.j; from < (r.i < mid ? mid : hi); ++from, ++r.k) {
            stack[b_values + r.k] = stack[a_values + from];
            stack[b_keys + r.k] = stack[a_keys + from];
        }
        r.lo = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.lo} + 2ull * r.width, n));
        if (r.lo >= n) {
            // Values and keys of an area are adjacent, so one copy of 2 * n slots moves both back
            // to area A.
            std::copy(stack + b_values, stack + b_values + 2 * n, stack + a_values);
            // Doubling stops at n without overflowing: for n = 5 the widths are 1, 2, 4 and then
            // 5, which ends the loop.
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
