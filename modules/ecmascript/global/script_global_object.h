#pragma once

#include "ecmascript/lexer/defined_name_list.h"
#include "ecmascript/objects/script_object.h"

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

// The global object of a runtime (cell type 13, class id Object). It keeps
// the prototypes and constructors of its realm, which the library takes for
// the objects it makes, and the #define names of its scripts.
//
// Only the object and its fields are here; filling them with the standard
// library is the library's set-up.
class ScriptGlobalObject : public ScriptObject {
public:
    explicit ScriptGlobalObject(const char* className);

    const char* GetClassName() override;
    void GcTrace() override;

    const char* className;
    ScriptObject* prototypes[kStandardClassCount] = {};
    ScriptObject* constructors[kStandardClassCount] = {};
    ScriptObject* math = nullptr;
    DefinedNameList definedNames;
};

// An empty global object without prototype; out of memory throws -2.
ScriptGlobalObject* NewScriptGlobalObject(const char* className);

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
