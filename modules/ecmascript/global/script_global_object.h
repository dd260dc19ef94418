#pragma once

#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/host/host_proxy_object.h"

namespace velka {

// The standard prototypes and constructors a global object keeps, in order.
enum class StandardClass : int {
    kObject,
    kFunction,
    kNumber,
    kBoolean,
    kArray,
    kString,
    kDate,
    kRegExp,
    kError,
    kEvalError,
    kRangeError,
    kReferenceError,
    kSyntaxError,
    kTypeError,
    kURIError,
    kMemoryError,
    kCount,
};

inline constexpr int kStandardClassCount = static_cast<int>(StandardClass::kCount);

// The global object of a runtime (cell type 13, class id Object): a host
// proxy that the host binds to its window object, so that what the engine
// does not answer itself goes to the window. It keeps the prototypes and
// constructors of its realm, which the library takes for the objects it
// makes, and the #define names of its scripts.
class ScriptGlobalObject : public HostProxyObject {
public:
    explicit ScriptGlobalObject(const char* class_name) : HostProxyObject(nullptr, nullptr, class_name) {}

    void GcTrace() override;

    ScriptObject* prototypes[kStandardClassCount] = {};
    ScriptObject* constructors[kStandardClassCount] = {};
    ScriptObject* math = nullptr;
    // The script-written body of String.prototype.replace, for the calls
    // the native function does not answer itself.
    ScriptObject* replace_body = nullptr;
    DefinedNameList defined_names;
};

// An empty global object without prototype and without host object;
// out of memory throws -2.
ScriptGlobalObject* NewScriptGlobalObject(const char* class_name);

// The object as a global object, or null when it is not one.
ScriptGlobalObject* AsGlobalObject(ScriptObject* object);

// A standard prototype or constructor of the global object (null when the
// object is not a global object or the slot is empty).
ScriptObject* StandardPrototype(ScriptObject* global, StandardClass which);
ScriptObject* StandardConstructor(ScriptObject* global, StandardClass which);
// The prototype of errors of a kind (0 to 7); the Error prototype for any
// other kind.
ScriptObject* ErrorPrototypeOfKind(ScriptObject* global, int kind);

}  // namespace velka
