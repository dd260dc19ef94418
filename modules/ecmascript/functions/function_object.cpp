#include "ecmascript/functions/function_object.h"

#include "ecmascript/values/predefined_names.h"

namespace velka {

int FunctionObject::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return 1;
    ScriptValue prototypeValue;
    GetName(Predefined(PredefinedName::kPrototype), &prototypeValue, this);
    if (!prototypeValue.IsObject()) return kHasInstanceUnanswered;
    for (ScriptObject* link = value.AsObject()->prototype; link; link = link->prototype) {
        if (link == prototypeValue.AsObject()) return 0;
    }
    return 1;
}

FunctionObject* AsFunctionObject(ScriptObject* object) {
    return dynamic_cast<FunctionObject*>(object);
}

}  // namespace velka
