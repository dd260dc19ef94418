/*
 * Native constructors that build a plain object or an empty array from the current realm's
 * prototypes and push it on their own frame as the result.
 */
#include "ecmascript/global/placeholder_constructors.h"

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/runtime/execution_context.h"

namespace velka {

int PlaceholderObjectConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ScriptObject* realm = CurrentContext()->GlobalObject();
    // A call without arguments counts as one with undefined.
    ScriptValue argument = callerFrame->stackCount ? callerFrame->stackData[0] : ScriptValue::Undefined();
    ScriptObject* object = PrimitiveToObject(realm, argument);
    // PrimitiveToObject gives null when it makes no wrapper; the answer is then a fresh empty
    // object.
    if (!object) object = NewObject(StandardPrototype(realm, StandardClass::kObject), ClassId::kObject);
    ownFrame->Push(ScriptValue::Object(object));
    return kFrameReturned;
}

int PlaceholderArrayConstructor(ScriptFrame*, ScriptFrame* ownFrame, int) {
    ScriptObject* realm = CurrentContext()->GlobalObject();
    ownFrame->Push(ScriptValue::Object(NewObject(StandardPrototype(realm, StandardClass::kArray), ClassId::kArray)));
    return kFrameReturned;
}

}  // namespace velka
