#include "ecmascript/functions/function_object.h"

#include "ecmascript/values/predefined_names.h"

namespace velka {

InstanceAnswer FunctionObject::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return InstanceAnswer::kNotInstance;
    ScriptValue prototype_value;
    GetName(Predefined(PredefinedName::kPrototype), &prototype_value, this);
    if (!prototype_value.IsObject()) return InstanceAnswer::kUnanswered;
    for (ScriptObject* link = value.AsObject()->prototype; link; link = link->prototype) {
        if (link == prototype_value.AsObject()) return InstanceAnswer::kInstance;
    }
    return InstanceAnswer::kNotInstance;
}

FunctionObject* AsFunctionObject(ScriptObject* object) {
    return dynamic_cast<FunctionObject*>(object);
}

}  // namespace velka
