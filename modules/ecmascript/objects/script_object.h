#pragma once

#include <cstdint>

#include "ecmascript/embedding/property_lookup.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_table.h"
#include "ecmascript/values/script_value.h"

namespace velka {

struct InternedName;
struct ScriptFrame;

// What HasInstance answers: whether the value is an instance of the
// object, or that the object cannot answer (instanceof then throws).
enum class InstanceAnswer : int {
    kInstance,
    kNotInstance,
    kUnanswered,
};

// What a property read answers: the property was found (its value is
// stored), the prototype chain ended without it (undefined is stored), or
// a host object answers later (nothing is stored; the restartable reads
// keep the host's restart value for the read made again).
enum class GetAnswer : int {
    kFound,
    kAbsent,
    kLater,
};

// What a property put answers. A host object or an Array's length that
// wants a primitive where the value is an object asks the caller to convert
// it (with the hint number or string) and put again.
enum class PutAnswer : int {
    kDone,
    kRefused,      // nothing was put: the host abandoned or refused the value
    kNeedsNumber,  // convert the object value with the hint number
    kNeedsString,  // convert the object value with the hint string
    kBadLength,    // an Array length that is no integer from 0 to 2^32 - 1
    kLater,        // a host object finishes the put later
};

// The base of every script object: a collected cell (type 12, 13 for a
// global object) with a class id in its header, a prototype and its own
// property table. Subclasses (functions, arrays, host proxies, the global
// object) override the methods they serve; the defaults below are those of
// a plain object. The sweep runs the destructor of an object that died.
class ScriptObject {
public:
    explicit ScriptObject(ScriptObject* prototype) : prototype(prototype) {}
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;
    virtual ~ScriptObject();

    // Put: an absent key is added with the attributes; a present one is
    // overwritten (attributes too with kAttributeOverwrite), except that a
    // ReadOnly property keeps its value. The prototype chain is not
    // consulted.
    virtual PutAnswer PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes);
    virtual PutAnswer PutName(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes);

    // Enumeration: names in insertion order, indices ascending. False past
    // the end.
    virtual bool GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value);
    virtual bool GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value);
    // Rewrites the n-th indexed slot; null arguments keep what is there.
    virtual void SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes,
                            const ScriptValue* value);

    // Get: the own property, else the prototype's get with the first
    // receiver; kFound, or undefined and kAbsent at the end of the chain.
    virtual GetAnswer GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver);
    virtual GetAnswer GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver);
    // The variants the interpreter calls where a host object may suspend.
    virtual GetAnswer GetIndexRestartable(uint32_t index, ScriptValue* out, ScriptObject* receiver);
    virtual GetAnswer GetNameRestartable(InternedName* name, ScriptValue* out, ScriptObject* receiver);
    virtual PutAnswer PutIndexRestartable(uint32_t index, ScriptValue value, ScriptObject* receiver,
                                          unsigned attributes);
    virtual PutAnswer PutNameRestartable(InternedName* name, ScriptValue value, ScriptObject* receiver,
                                         unsigned attributes);

    // 1 when this object or its prototype chain has the property, else 0;
    // out, when given, receives where an own property was found.
    virtual int HasIndex(uint32_t index, ScriptObject* receiver, PropertySlot* out);
    virtual int HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out);
    virtual InstanceAnswer HasInstance(ScriptValue value);

    // Calls and construction: the caller frame's value stack holds the
    // arguments, the own frame is the call frame; a frame result. The
    // defaults raise TypeError. The restart forms complete a host call that
    // answered finish later.
    [[nodiscard]] virtual int Call(ScriptFrame* caller_frame, ScriptFrame* own_frame);
    virtual int CallRestart(ScriptFrame* caller_frame, ScriptFrame* own_frame);
    [[nodiscard]] virtual int Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame);
    virtual int ConstructRestart(ScriptFrame* caller_frame, ScriptFrame* own_frame);

    // 0 for a DontDelete property; else removes it (when present) and 1.
    virtual int DeleteIndex(uint32_t index);
    virtual int DeleteName(InternedName* name);

    // Rewrite an existing own property: value, tag and attributes.
    virtual void UpdateIndex(uint32_t index, ScriptValue value, unsigned attributes);
    virtual void UpdateName(InternedName* name, ScriptValue value, unsigned attributes);
    // The attributes plus kAttributesPresent, or 0 when absent.
    virtual unsigned GetIndexAttributes(uint32_t index);
    virtual unsigned GetNameAttributes(InternedName* name);

    virtual uint32_t CountNames();
    virtual uint32_t CountIndexes();
    // Number of own indices below the index: its position, or where it
    // would be inserted.
    virtual uint32_t IndexPosition(uint32_t index);
    virtual void InsertIndexAt(uint32_t position, uint32_t index, unsigned attributes, ScriptValue value);
    virtual void RemoveIndexAt(uint32_t position);

    // The object property access really goes to (host proxies redirect).
    virtual ScriptObject* ResolveTarget();
    // By class id; null for ids without a name.
    virtual const char* GetClassName();

    // Marks what the object refers to; subclasses trace the base first.
    virtual void GcTrace();

    unsigned GetClassId() const;

    ScriptObject* prototype;
    PropertyTable properties;
};

// A plain object (cell type 12) of the class id; out of memory throws -2.
ScriptObject* NewObject(ScriptObject* prototype, ClassId class_id);

// Interns an 8-bit name and puts by it.
PutAnswer PutNamed(ScriptObject* object, const char* name, ScriptValue value, ScriptObject* receiver,
                   unsigned attributes);
// Stores by the integer's decimal text as a name, DontEnum.
PutAnswer PutIndexAsName(ScriptObject* object, int32_t integer, ScriptValue value);
// The own property named by the integer's decimal text; kFound, or kAbsent
// with undefined.
GetAnswer GetOwnIndexAsName(ScriptObject* object, int32_t integer, ScriptValue* out);
// The primitive inside a Boolean, String or Number object, else undefined.
ScriptValue GetPrimitiveValue(ScriptObject* object);

void TraceObjectCell(void* cell);
void FinaliseObjectCell(void* cell);

}  // namespace velka
