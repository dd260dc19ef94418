#include <array>
#include <bit>
#include <initializer_list>

#include "ecmascript/interpreter/instruction_step.h"
#include "ecmascript/interpreter/interpreter.h"
#include "ecmascript/interpreter/number_operations.h"
#include "ecmascript/interpreter/step_only_mode.h"
#include "ecmascript/interpreter/plain_property_read.h"
#include "ecmascript/interpreter/value_operations.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/global_slot_lookup.h"

namespace velka {

namespace {

// The element table of an Array the engine made and no host backs: its
// element reads are the base object's, and overwriting a present element
// leaves the length as it is, so the interpreter may use the table itself.
// Null for every other value.
PropertyTable* PlainElements(ScriptValue value) {
    if (!value.IsObject() || !value.AsObject()) return nullptr;
    ScriptObject* object = value.AsObject();
    if ((*HeaderOfCell(object) & kObjectKindBits) != PlainObjectKind(ClassId::kArray)) return nullptr;
    return &object->properties;
}

// Where the named property read or written at one instruction was found
// last: how many prototypes above the object, and its place in that
// object's linear table. Objects made alike keep their names at the same
// places, so the place is tried first; a slot that holds another key only
// sends the instruction the long way. The entries are hints checked on
// use: they keep no cell and stay valid through collections.
struct PropertySite {
    const uint32_t* site = nullptr;
    uint32_t depth = 0;
    uint32_t place = 0;
};

constexpr uint32_t kPropertySites = 4096;
PropertySite GlobalPropertySites[kPropertySites];

PropertySite& SiteEntry(const uint32_t* site) {
    return GlobalPropertySites[(reinterpret_cast<uintptr_t>(site) >> 2) & (kPropertySites - 1)];
}

// Remembers where a read or write at the site found its property, when its
// holder keeps it in the linear layout.
void Remember(PropertySite& entry, const uint32_t* site, uint32_t depth, const ScriptObject* holder,
              const PropertySlot& slot) {
    int32_t place = holder->properties.PlaceOf(slot);
    if (place >= 0) entry = {site, depth, static_cast<uint32_t>(place)};
}

// The read at the site's remembered place: every object below the holder
// reads names plainly and its filter refuses the name. False when that
// does not find it (nothing is stored).
bool ReadAtSite(const PropertySite& entry, ScriptObject* object, InternedName* name, ScriptValue* out) {
    for (uint32_t depth = entry.depth; depth > 0; --depth) {
        if (!ReadsNamePlainly(object, name) || object->properties.MayHoldName(name)) return false;
        object = object->prototype;
        if (!object) return false;
    }
    PropertySlot slot;
    if (!ReadsNamePlainly(object, name) || !object->properties.FindNameAtPlace(name, entry.place, &slot)) {
        return false;
    }
    *out = slot.Value();
    return true;
}

// The named property read from the object as GetName reads it, while every
// object on the way reads names plainly, remembering where it was found:
// true with the value (undefined at the end of the chain); false when an
// object on the way does not, and the object's own read must answer.
bool ReadAndRemember(PropertySite& entry, const uint32_t* site, ScriptObject* object, InternedName* name,
                     ScriptValue* out) {
    for (uint32_t depth = 0; object; object = object->prototype, ++depth) {
        if (!ReadsNamePlainly(object, name)) return false;
        PropertySlot slot;
        if (object->properties.FindName(name, &slot)) {
            *out = slot.Value();
            Remember(entry, site, depth, object, slot);
            return true;
        }
    }
    *out = ScriptValue::Undefined();
    return true;
}

// The object's own property of that name when a put overwrites it as every
// engine object's put does: writable, in an object no host backs, and not
// an Array's length (which drops elements); null for every other. The
// site's remembered place is tried first. absent tells that the object
// lacks the name and its put is every engine object's (no Array's), which
// then adds it.
PropertySlot PlainOwnProperty(ScriptObject* object, InternedName* name, const uint32_t* site, bool* absent) {
    HeaderWord header = *HeaderOfCell(object);
    PropertySlot slot;
    *absent = false;
    const bool array = HeaderClassId(header) == static_cast<unsigned>(ClassId::kArray);
    if ((header & kHeaderHostBacked) || HeaderCellType(header) != CellType::kObject ||
        (array && name == Predefined(PredefinedName::kLength))) {
        return {};
    }
    PropertySite& entry = SiteEntry(site);
    if (entry.site != site || entry.depth != 0 || !object->properties.FindNameAtPlace(name, entry.place, &slot)) {
        if (!object->properties.FindName(name, &slot)) {
            *absent = !array;
            return {};
        }
        Remember(entry, site, 0, object, slot);
    }
    if (slot.Attributes() & kAttributeReadOnly) return {};
    return slot;
}

// Whether two values are equal (==, or === when strict) where no value is
// converted and no host is asked: false when the step must answer. Values
// of one tag compare as === does, but == compares objects only when no
// host backs them (a host proxy compares as the object it forwards to);
// undefined and null equal each other and nothing else.
bool EqualsPlainly(ScriptValue a, ScriptValue b, bool strict, bool* equal) {
    const auto bare = [](ScriptValue value) {
        return value.IsUndefined() || value.IsNull();
    };
    const auto plain_object = [](ScriptValue value) {
        return value.IsObject() && value.AsObject() && !(*HeaderOfCell(value.AsObject()) & kHeaderHostBacked);
    };
    if (a.tag == b.tag) {
        if (a.IsObject() && !strict && !(plain_object(a) && plain_object(b))) return false;
        *equal = StrictEquals(a, b);
        return true;
    }
    if (strict) {
        *equal = false;
        return true;
    }
    if (bare(a) && bare(b)) {
        *equal = true;
        return true;
    }
    // A bare value against a number, string, boolean or object.
    if ((bare(a) && (!b.IsObject() || b.AsObject())) || (bare(b) && (!a.IsObject() || a.AsObject()))) {
        *equal = false;
        return true;
    }
    return false;
}

// Whether every instruction runs through the step.
bool GlobalStepOnly = false;

// The code address of each instruction byte's handler in Execute.
using DispatchTable = std::array<const void*, 256>;

struct FastHandler {
    Opcode opcode;
    const void* code;
};

// Every instruction byte runs at step but those that have a fast handler
// (an opcode whose handler is step included).
DispatchTable MakeDispatchTable(const void* step, std::initializer_list<FastHandler> handlers) {
    DispatchTable table;
    table.fill(step);
    for (const FastHandler& handler : handlers) table[static_cast<size_t>(handler.opcode)] = handler.code;
    return table;
}

}  // namespace

void SetInterpreterStepOnly(bool on) {
    GlobalStepOnly = on;
}

// Each fast handler ends by reading the next instruction and jumping to its
// handler.
#define VELKA_NEXT()                       \
    do {                                   \
        word = words[ip++];                \
        goto* dispatch[word & 0xFF];       \
    } while (false)

// After a step or call answered: enters a called function's frame, or
// leaves the frame, or goes on in it; then the frame's state is read again
// (the step may have entered or left a called function's frame) and the
// next instruction runs.
#define VELKA_GO_ON_AFTER_STEP()                                     \
    do {                                                             \
        if (result.IsEnterCallee()) {                                \
            EnterCallee();                                           \
        } else if (!result.IsNext()) {                               \
            result = SwitchFrames(result);                           \
            if (!result.IsNext()) return result.FrameResult();       \
        }                                                            \
        ip = ip_;                                                    \
        words = words_;                                              \
        find_locals();                                               \
        base = frame_->stack_data;                                   \
        top = base + frame_->stack_count;                            \
        end = base + frame_->stack_capacity;                         \
        VELKA_NEXT();                                                \
    } while (false)

// The instructions that run most often run here on plain values with the
// stack's top and the instruction index in locals. Common subexpressions
// are not searched across handlers: hoisted to the jumps between them, they
// would hold registers through every jump that the handlers then lack.
// Equal handler tails are not merged either: each handler keeps its own
// jump to the next instruction, which the processor predicts from that
// handler alone (one shared jump mispredicts nearly every time). Any other
// instruction, or one of these on other values or with a full stack, runs
// as a Step with the frame brought up to date first (ip is then still the
// index after the instruction's word).
[[gnu::optimize("no-gcse", "no-crossjumping")]] int Interpreter::Execute() {
    // The opcode list's last column names each instruction's handler.
#define VELKA_FAST_HANDLER(id, code, text, form, fast) {Opcode::k##id, &&fast},
    static const DispatchTable kFastDispatch = MakeDispatchTable(&&step, {VELKA_OPCODES(VELKA_FAST_HANDLER)});
#undef VELKA_FAST_HANDLER
    // In the step-only test mode every instruction runs at step.
    static const DispatchTable kStepDispatch = MakeDispatchTable(&&step, {});
    const void* const* dispatch = GlobalStepOnly ? kStepDispatch.data() : kFastDispatch.data();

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
push_default_this:
    // The this of a call of the function on top that names no object.
    if (top == end) goto step;
    *top = DefaultThis(top[-1]);
    ++top;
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
test_type:
    // The test's result replaces the value, or the jump after it takes it.
    if (!condition(PassesTypeTest(top[-1], InstructionS24(word)))) return stop_at(ip);
    VELKA_NEXT();
string_length:
    if (!top[-1].IsString()) goto step;
    top[-1] = ScriptValue::Number(top[-1].AsString()->length);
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
bit_not:
    if (!top[-1].IsNumber()) goto step;
    top[-1] = ScriptValue::Number(~DoubleToInt32(top[-1].AsNumber()));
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
#undef VELKA_NUMBERS
#undef VELKA_TEST
eq:
ne: {
    // EQ, NE, STRICT_EQ and STRICT_NE: numbers, and values that compare
    // without a conversion.
    const Opcode opcode = InstructionOpcode(word);
    bool equal;
    if (top[-1].IsNumber() && top[-2].IsNumber()) {
        equal = top[-2].AsNumber() == top[-1].AsNumber();
    } else if (!EqualsPlainly(top[-2], top[-1], opcode == Opcode::kStrictEq || opcode == Opcode::kStrictNe,
                              &equal)) {
        goto step;
    }
    --top;
    if (!condition(equal == (opcode == Opcode::kEq || opcode == Opcode::kStrictEq))) return stop_at(ip);
    VELKA_NEXT();
}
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
    // of a string, number or boolean's wrapper (the wrapper's own values
    // aside), where the site found it last, else along the chain.
    InternedName* name = NameConstant(InstructionU24(word));
    ScriptObject* object = top[-1].IsObject() ? top[-1].AsObject()
                           : IsPrimitiveBase(top[-1]) && !IsWrapperOwnName(top[-1], name)
                               ? PrimitivePrototype(top[-1])
                               : nullptr;
    const uint32_t* site = words + ip - 1;
    PropertySite& entry = SiteEntry(site);
    ScriptValue found;
    if (!object || !((entry.site == site && ReadAtSite(entry, object, name, &found)) ||
                     ReadAndRemember(entry, site, object, name, &found))) {
        goto step;
    }
    top[-1] = found;
    if (OutOfBudget()) return stop_at(ip);
    VELKA_NEXT();
}
put_property: {
    // A present, writable property of an object put plainly, an absent one
    // added plainly where no segment must be made for it; any other put on
    // an object by the object's own put (which may allocate: the collector
    // sees the stack in the frame).
    if (!top[-2].IsObject() || !top[-2].AsObject()) goto step;
    ScriptObject* object = top[-2].AsObject();
    InternedName* name = NameConstant(InstructionU24(word));
    bool absent;
    if (PropertySlot slot = PlainOwnProperty(object, name, words + ip - 1, &absent); slot.segment) {
        slot.segment->SetValue(slot.slot, top[-1]);
    } else if (!absent || !object->properties.AddNameInRoot(name, top[-1])) {
        // Only an object a host backs has a restartable form of its own.
        frame_->stack_count = static_cast<uint32_t>(top - base);
        put_answer = (*HeaderOfCell(object) & kHeaderHostBacked) ? object->PutNameRestartable(name, top[-1], object, 0)
                                                                 : object->PutName(name, top[-1], object, 0);
        put_count = 2;
        if (put_answer != PutAnswer::kDone) goto put_failed;
    }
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
    // Calls have their own copy of the way on: the instruction after a
    // call is predicted apart from the one after any other step.
    VELKA_GO_ON_AFTER_STEP();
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
    // may allocate: the collector sees the stack in the frame). No host
    // backs the array, so the put needs no restartable form.
    if (!PlainElements(top[-2])) goto step;
    frame_->stack_count = static_cast<uint32_t>(top - base);
    ScriptObject* array = top[-2].AsObject();
    put_answer = array->PutIndex(static_cast<uint32_t>(InstructionS24(word)), top[-1], array, 0);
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
    VELKA_GO_ON_AFTER_STEP();
}

#undef VELKA_GO_ON_AFTER_STEP
#undef VELKA_NEXT

}  // namespace velka
