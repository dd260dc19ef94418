#pragma once

#include "ecmascript/objects/script_object.h"

namespace velka {

struct StringValue;

// The base of the function classes (class id Function): the instance test
// through "prototype" and the source text that Function.prototype.toString
// answers.
class FunctionObject : public ScriptObject {
public:
    using ScriptObject::ScriptObject;

    // Not an object: 1; "prototype" not an object: 2; else 0 when the
    // prototype object is on the value's prototype chain, 1 when not.
    InstanceAnswer HasInstance(ScriptValue value) override;

    // Appends the function's source text to the string; answers the string.
    virtual StringValue* GetSourceText(StringValue* string) = 0;

    // The value of "prototype" as GetName reads it. A script function gets
    // the property second, after "length": it is looked for at that place
    // first, when no host answers the function's reads.
    ScriptValue PrototypeProperty();
};

// The function as a FunctionObject when it is one of the engine's own
// function classes, else null.
FunctionObject* AsFunctionObject(ScriptObject* object);

}  // namespace velka
