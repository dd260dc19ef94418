#include "ecmascript/functions/function_object.h"

#include "ecmascript/values/predefined_names.h"

namespace velka {

int FunctionObject::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return 1;
    ScriptValue prototype_value;
    GetName(Predefined(PredefinedName::kPrototype), &prototype_value, this);
    if (!prototype_value.IsObject()) return kHasInstanceUnanswered;
    for (ScriptObject* link = value.AsObject()->prototype; link; link = link->prototype) {
        if (link == prototype_value.AsObject()) return 0;
    }
    return 1;
}

FunctionObject* AsFunctionObject(ScriptObject* object) {
    return dynamic_cast<FunctionObject*>(object);
}

}  // namespace velka
