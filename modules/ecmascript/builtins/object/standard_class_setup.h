#pragma once

#include "ecmascript/functions/native_convention.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

// The global object's prototype of a standard class; made (with the Object
// prototype as its own prototype and the class id) when the slot is empty.
ScriptObject* EnsureStandardPrototype(ScriptGlobalObject* global, StandardClass which, ClassId class_id);

// Makes the constructor of a standard class over its prototype, keeps it in
// the global object's slot, stores it as the prototype's "constructor" and
// as the global property of its name (both DontEnum).
ScriptObject* InstallStandardConstructor(ScriptGlobalObject* global, StandardClass which, NativeRoutine call,
                                         NativeRoutine construct, PredefinedName name, int length);

// The global object of the running context.
ScriptObject* CurrentRealm();

}  // namespace velka
