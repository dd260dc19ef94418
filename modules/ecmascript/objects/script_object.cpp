/*
 * Gives script objects their default behaviour on top of a property table and a prototype link.
 * Reads and presence tests look in the object's own table first and then ask the prototype, while
 * writes, deletions, counts and attribute queries stay with the object itself. A found slot is
 * used at once, because adding or removing properties can move entries. The functions at the end
 * create objects in collector cells, keep integers as decimal names, and let the collector trace
 * and destroy an object.
 */
#include "ecmascript/objects/script_object.h"

#include <cstdio>
#include <new>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

// The added bit keeps the answer nonzero for a property without attributes, so callers can tell it
// from the 0 that means absent.
unsigned PresentAttributes(const PropertySlot& slot) {
    return slot.Attributes() | kAttributesPresent;
}

// Shared rule of PutName and PutIndex for a property that is present.
void OverwriteSlot(const PropertySlot& slot, ScriptValue value, unsigned attributes) {
    // With the overwrite flag both attributes and value are replaced, even on a read-only
    // property. Without it the passed attributes are ignored, and a read-only property silently
    // keeps its old value.
    if (attributes & kAttributeOverwrite) {
        slot.segment->SetAttributes(slot.slot, attributes);
    } else if (slot.Attributes() & kAttributeReadOnly) {
        return;
    }
    slot.segment->SetValue(slot.slot, value);
}

struct IntegerText {
    explicit IntegerText(int32_t integer) { std::snprintf(text, sizeof text, "%d", integer); }
    // The longest text, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any
    // int32_t.
    char text[16];
};

}  // namespace

ScriptObject::~ScriptObject() = default;

// Works on own properties only, without asking the prototype. The answer is kDone even when a
// read-only property refused the value, so callers cannot learn of the refusal from it.
PutAnswer ScriptObject::PutIndex(uint32_t index, ScriptValue value, ScriptObject*, unsigned attributes) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot)) {
        OverwriteSlot(slot, value, attributes);
    } else {
        // The failed search has already set the position to the number of smaller indices: with 2,
        // 5 and 9 present, index 7 goes in at position 2.
        properties.InsertIndexAt(slot.position, index, attributes, value);
    }
    return PutAnswer::kDone;
}

// Same rule as PutIndex, but a new name needs no position since names keep insertion order.
PutAnswer ScriptObject::PutName(InternedName* name, ScriptValue value, ScriptObject*, unsigned attributes) {
    PropertySlot slot;
    if (properties.FindName(name, &slot)) {
        OverwriteSlot(slot, value, attributes);
    } else {
        properties.AddName(name, attributes, value);
    }
    return PutAnswer::kDone;
}

// Each out pointer may be null when the caller does not want that part. Past the last name the
// answer is false and nothing is written.
bool ScriptObject::GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) {
    PropertySlot slot;
    if (!properties.NameAt(n, &slot)) return false;
    if (name) *name = slot.segment->Name(slot.slot);
    if (attributes) *attributes = slot.Attributes();
    if (value) *value = slot.Value();
    return true;
}

bool ScriptObject::GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) {
    PropertySlot slot;
    if (!properties.IndexAt(n, &slot)) return false;
    if (index) *index = slot.segment->Index(slot.slot);
    if (attributes) *attributes = slot.Attributes();
    if (value) *value = slot.Value();
    return true;
}

// Changes the n-th index entry in place; null arguments leave their part as it is, and n past the
// end does nothing.
void ScriptObject::SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes,
                              const ScriptValue* value) {
    PropertySlot slot;
    if (!properties.IndexAt(n, &slot)) return;
    // The entry does not move, so the new index must still lie between its neighbours: in 2, 5, 9
    // the middle one may become 3 to 8. Otherwise searches that rely on ascending order would miss
    // entries.
    if (index) slot.segment->keys[slot.slot] = *index;
    if (attributes) slot.segment->SetAttributes(slot.slot, *attributes);
    if (value) slot.segment->SetValue(slot.slot, *value);
}

// The nearest object holding the index wins. The receiver is handed on unchanged from prototype to
// prototype, and the search ends at a null prototype with undefined and kAbsent.
GetAnswer ScriptObject::GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot)) {
        *out = slot.Value();
        return GetAnswer::kFound;
    }
    if (prototype) return prototype->GetIndex(index, out, receiver);
    *out = ScriptValue::Undefined();
    return GetAnswer::kAbsent;
}

GetAnswer ScriptObject::GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    PropertySlot slot;
    if (properties.FindName(name, &slot)) {
        *out = slot.Value();
        return GetAnswer::kFound;
    }
    if (prototype) return prototype->GetName(name, out, receiver);
    *out = ScriptValue::Undefined();
    return GetAnswer::kAbsent;
}

// This and the three functions below simply forward to the plain operation, with the same answers
// and effects.
GetAnswer ScriptObject::GetIndexRestartable(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    return GetIndex(index, out, receiver);
}

GetAnswer ScriptObject::GetNameRestartable(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    return GetName(name, out, receiver);
}

PutAnswer ScriptObject::PutIndexRestartable(uint32_t index, ScriptValue value, ScriptObject* receiver,
                                            unsigned attributes) {
    return PutIndex(index, value, receiver, attributes);
}

PutAnswer ScriptObject::PutNameRestartable(InternedName* name, ScriptValue value, ScriptObject* receiver,
                                           unsigned attributes) {
    return PutName(name, value, receiver, attributes);
}

// The slot handed out may belong to a prototype rather than to this object, so writing through it
// would change that prototype. When the answer is 0, out is left untouched.
int ScriptObject::HasIndex(uint32_t index, ScriptObject* receiver, PropertySlot* out) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot)) {
        if (out) *out = slot;
        return 1;
    }
    return prototype ? prototype->HasIndex(index, receiver, out) : 0;
}

int ScriptObject::HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) {
    PropertySlot slot;
    if (properties.FindName(name, &slot)) {
        if (out) *out = slot;
        return 1;
    }
    return prototype ? prototype->HasName(name, receiver, out) : 0;
}

InstanceAnswer ScriptObject::HasInstance(ScriptValue) {
    return InstanceAnswer::kUnanswered;
}

// A plain object cannot be called: a type error is reported on the callee's own frame and the
// report's result becomes the result of the call. Construct does the same with its own text.
int ScriptObject::Call(ScriptFrame*, ScriptFrame* own_frame) {
    return ReportRuntimeError(own_frame, kTypeError, kTextNoCall);
}

int ScriptObject::CallRestart(ScriptFrame*, ScriptFrame* own_frame) {
    return ReportRuntimeError(own_frame, kTypeError, kTextImplementation);
}

int ScriptObject::Construct(ScriptFrame*, ScriptFrame* own_frame) {
    return ReportRuntimeError(own_frame, kTypeError, kTextNoConstruct);
}

int ScriptObject::ConstructRestart(ScriptFrame*, ScriptFrame* own_frame) {
    return ReportRuntimeError(own_frame, kTypeError, kTextImplementation);
}

// Answers 1 when the index is gone afterwards, which includes one that was never there, and 0 only
// when its attributes forbid deletion. Prototypes are not touched.
int ScriptObject::DeleteIndex(uint32_t index) {
    PropertySlot slot;
    if (!properties.FindIndex(index, &slot)) return 1;
    if (slot.Attributes() & kAttributeDontDelete) return 0;
    // Removal closes the gap in the table, so the slot must not be used after this.
    properties.RemoveSlot(slot);
    return 1;
}

int ScriptObject::DeleteName(InternedName* name) {
    PropertySlot slot;
    if (!properties.FindName(name, &slot)) return 1;
    if (slot.Attributes() & kAttributeDontDelete) return 0;
    properties.RemoveSlot(slot);
    return 1;
}

// Unlike PutIndex, this never adds a property and does not heed the read-only attribute: a present
// index gets both new attributes and value, an absent one is ignored.
void ScriptObject::UpdateIndex(uint32_t index, ScriptValue value, unsigned attributes) {
    PropertySlot slot;
    if (!properties.FindIndex(index, &slot)) return;
    slot.segment->SetAttributes(slot.slot, attributes);
    slot.segment->SetValue(slot.slot, value);
}

void ScriptObject::UpdateName(InternedName* name, ScriptValue value, unsigned attributes) {
    PropertySlot slot;
    if (!properties.FindName(name, &slot)) return;
    slot.segment->SetAttributes(slot.slot, attributes);
    slot.segment->SetValue(slot.slot, value);
}

unsigned ScriptObject::GetIndexAttributes(uint32_t index) {
    PropertySlot slot;
    return properties.FindIndex(index, &slot) ? PresentAttributes(slot) : 0;
}

unsigned ScriptObject::GetNameAttributes(InternedName* name) {
    PropertySlot slot;
    return properties.FindName(name, &slot) ? PresentAttributes(slot) : 0;
}

uint32_t ScriptObject::CountNames() {
    return properties.CountNames();
}

uint32_t ScriptObject::CountIndexes() {
    return properties.CountIndexes();
}

// The search result is ignored on purpose, since the position is set either way: with 2, 5 and 9
// present, index 5 gives 1 and index 6 gives 2.
uint32_t ScriptObject::IndexPosition(uint32_t index) {
    PropertySlot slot;
    properties.FindIndex(index, &slot);
    return slot.position;
}

// The position must be the one IndexPosition gives for an index not yet present; neither condition
// is checked here.
void ScriptObject::InsertIndexAt(uint32_t position, uint32_t index, unsigned attributes, ScriptValue value) {
    properties.InsertIndexAt(position, index, attributes, value);
}

void ScriptObject::RemoveIndexAt(uint32_t position) {
    PropertySlot slot;
    if (properties.IndexAt(position, &slot)) properties.RemoveSlot(slot);
}

ScriptObject* ScriptObject::ResolveTarget() {
    return this;
}

const char* ScriptObject::GetClassName() {
    return ClassNameOfId(GetClassId());
}

void ScriptObject::GcTrace() {
    GcPush(prototype);
    properties.GcTrace();
}

// The class id is read from the cell header, not from a field, so the object must live in a cell
// allocated with its class id, as NewObject does.
unsigned ScriptObject::GetClassId() const {
    return HeaderClassId(*HeaderOfCell(this));
}

ScriptObject* NewObject(ScriptObject* prototype, ClassId class_id) {
    void* cell = AllocateCell(sizeof(ScriptObject), CellType::kObject, static_cast<unsigned>(class_id));
    // The cell is raw memory to C++, so the object is constructed in place; FinaliseObjectCell
    // runs the matching destructor.
    return new (cell) ScriptObject(prototype);
}

PutAnswer PutNamed(ScriptObject* object, const char* name, ScriptValue value, ScriptObject* receiver,
                   unsigned attributes) {
    return object->PutName(InternAsciiName(name), value, receiver, attributes);
}

PutAnswer PutIndexAsName(ScriptObject* object, int32_t integer, ScriptValue value) {
    // The integer becomes a name, so 7 is stored under the text "7" and an index search for 7 does
    // not find it. The temporary text lives until the whole call has returned.
    return object->PutName(InternAsciiName(IntegerText(integer).text), value, object, kAttributeDontEnum);
}

// Reads what PutIndexAsName stored, from the object's own names only; prototypes are not asked.
GetAnswer GetOwnIndexAsName(ScriptObject* object, int32_t integer, ScriptValue* out) {
    // A name nobody interned cannot be a property: look it up without making it.
    InternedName* name = EngineState().name_table.FindAscii(IntegerText(integer).text);
    PropertySlot slot;
    if (name && object->properties.FindName(name, &slot)) {
        *out = slot.Value();
        return GetAnswer::kFound;
    }
    *out = ScriptValue::Undefined();
    return GetAnswer::kAbsent;
}

// Boolean, string and number objects keep their primitive in an own property. Other classes, and
// objects lacking that property, give undefined.
ScriptValue GetPrimitiveValue(ScriptObject* object) {
    switch (static_cast<ClassId>(object->GetClassId())) {
        case ClassId::kBoolean:
        case ClassId::kString:
        case ClassId::kNumber: {
            PropertySlot slot;
            if (object->properties.FindName(Predefined(PredefinedName::kPrimitiveValue), &slot)) {
                return slot.Value();
            }
            break;
        }
        default:
            break;
    }
    return ScriptValue::Undefined();
}

void TraceObjectCell(void* cell) {
    static_cast<ScriptObject*>(cell)->GcTrace();
}

// Runs the destructor only; the cell's memory is not released here.
void FinaliseObjectCell(void* cell) {
    static_cast<ScriptObject*>(cell)->~ScriptObject();
}

}  // namespace velka
