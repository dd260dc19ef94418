#pragma once

#include <cstdint>

#include "dom/object/dom_object.h"

namespace velka {

// A native DOM method: the DOM object behind the this value (null when it
// is none), the arguments, the result record and the calling runtime;
// answers call flags.
using DomNativeFunction = unsigned (*)(DomObject* this_object, HostValue* arguments, int32_t count,
                                       HostValue* result, ScriptGlobalContext* runtime);
// The same with a value, so that one routine serves several methods.
using DomValuedFunction = unsigned (*)(DomObject* this_object, HostValue* arguments, int32_t count,
                                       HostValue* result, ScriptGlobalContext* runtime, int32_t value);

// Rows of the static method tables; a table ends with a null function. A
// name that begins with "*" goes to the extra-property holder.
struct DomMethodRow {
    DomNativeFunction function;
    const char* name;
    const char* signature;
};
struct DomValuedMethodRow {
    DomValuedFunction function;
    int32_t value;
    const char* name;
    const char* signature;
};

// A native method as scripts see it: a function object whose calls run the
// native routine.
class DomFunction : public DomObject {
public:
    explicit DomFunction(DomNativeFunction function) : function_(function) {}
    DomFunction(DomValuedFunction function, int32_t value) : valued_(function), value_(value) {}

    bool IsOfType(int32_t type) override { return type == kDomNativeMethod || DomObject::IsOfType(type); }
    unsigned Call(ScriptObject* this_object, HostValue* arguments, int32_t count, HostValue* result,
                  ScriptGlobalContext* runtime) override;

    // Makes the method of the row and stores it on the holder object's
    // engine object (or its extra-property holder for a "*" name). Throws
    // -2 when out of memory (nothing half-made is left).
    static void Create(DomObject* holder, const DomMethodRow& row);
    static void CreateValued(DomObject* holder, const DomValuedMethodRow& row);

private:
    static void Install(DomObject* holder, DomFunction* function, const char* name, const char* signature);

    DomNativeFunction function_ = nullptr;
    DomValuedFunction valued_ = nullptr;
    int32_t value_ = 0;
};

// Whether the arguments fit the signature: each letter takes one argument
// in order (s string; S string, null or undefined; o object; O object,
// null or undefined; b boolean; n number; any other letter anything); too
// few arguments never fit.
[[nodiscard]] bool DomCheckArguments(const char* signature, int32_t count, const HostValue* arguments);

// The argument at the index when the call has it and it is a string, else
// the fallback.
[[nodiscard]] const char16_t* DomStringArgument(const HostValue* arguments, int32_t count, int32_t index,
                                                const char16_t* fallback);

// A script's number as an int: truncated toward zero and held within the
// range of int; 0 for NaN.
[[nodiscard]] int DomIntegerOf(double number);

// Whether the engine object is a function (class name "Function").
[[nodiscard]] bool DomIsFunctionObject(ScriptObject* object);

// The extra-property holder of an object (reserved index 31 of its engine
// object): stores a property there (made on first store; 0 or -2) and
// reads it (1 found, else 0).
[[nodiscard]] int DomPutHolderProperty(DomObject* object, const char16_t* name, const HostValue& value);
[[nodiscard]] int DomGetHolderProperty(DomObject* object, const char16_t* name, HostValue* out);

}  // namespace velka
