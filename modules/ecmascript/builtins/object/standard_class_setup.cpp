/*
 * Fills the prototype and constructor slots that a global object keeps for each standard class.
 * EnsureStandardPrototype makes a prototype on first request and hands back the same one
 * afterwards. InstallStandardConstructor reads the prototype slot directly, so the prototype must
 * be in place before the constructor is installed.
 */
#include "ecmascript/builtins/object/standard_class_setup.h"

#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"

namespace velka {

ScriptObject* EnsureStandardPrototype(ScriptGlobalObject* global, StandardClass which, ClassId class_id) {
    ScriptObject*& slot = global->prototypes[static_cast<int>(which)];
    if (!slot) {
        // The Object prototype ends the chain, so it gets null here; looking it up would ask for
        // the very slot being filled.
        ScriptObject* object_prototype = which == StandardClass::kObject ? nullptr : StandardPrototype(global,
                                                                                                     StandardClass::kObject);
        slot = NewObject(object_prototype, class_id);
    }
    return slot;
}

ScriptObject* InstallStandardConstructor(ScriptGlobalObject* global, StandardClass which, NativeRoutine call,
                                         NativeRoutine construct, PredefinedName name, int length) {
    ScriptObject* prototype = global->prototypes[static_cast<int>(which)];
    ScriptObject* constructor = NewNativeConstructor(global, prototype, call, construct, name, length, 0);
    global->constructors[static_cast<int>(which)] = constructor;
    prototype->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(constructor), prototype,
                       kAttributeDontEnum);
    global->ScriptObject::PutName(Predefined(name), ScriptValue::Object(constructor), global, kAttributeDontEnum);
    return constructor;
}

ScriptObject* CurrentRealm() {
    return CurrentContext()->GlobalObject();
}

}  // namespace velka
