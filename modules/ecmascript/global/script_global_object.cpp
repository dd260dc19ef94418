/*
 * Creates and recognizes the global object and looks up the prototypes and constructors kept in
 * its slots. The lookups go through AsGlobalObject, so another kind of object, or null, gives null
 * instead of a bad cast.
 */
#include "ecmascript/global/script_global_object.h"

#include <new>

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

// A new object reference in the class needs a push here, or the collector cannot reach its target
// through the global.
void ScriptGlobalObject::GcTrace() {
    HostProxyObject::GcTrace();
    for (ScriptObject* object : prototypes) GcPush(object);
    for (ScriptObject* object : constructors) GcPush(object);
    GcPush(math);
    GcPush(replace_body);
}

ScriptGlobalObject* NewScriptGlobalObject(const char* class_name) {
    void* cell = AllocateCell(sizeof(ScriptGlobalObject), CellType::kGlobalObject,
                              static_cast<unsigned>(ClassId::kObject));
    auto* global = new (cell) ScriptGlobalObject(class_name);
    *HeaderOfCell(global) |= kHeaderHostBacked;
    return global;
}

ScriptGlobalObject* AsGlobalObject(ScriptObject* object) {
    if (!object) return nullptr;
    // The cell header decides the type, and both global cell types pass.
    CellType type = HeaderCellType(*HeaderOfCell(object));
    if (type != CellType::kGlobalObject && type != CellType::kHostTracedGlobal) return nullptr;
    return static_cast<ScriptGlobalObject*>(object);
}

ScriptObject* StandardPrototype(ScriptObject* global, StandardClass which) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    return realm ? realm->prototypes[static_cast<int>(which)] : nullptr;
}

ScriptObject* StandardConstructor(ScriptObject* global, StandardClass which) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    return realm ? realm->constructors[static_cast<int>(which)] : nullptr;
}

ScriptObject* ErrorPrototypeOfKind(ScriptObject* global, int kind) {
    int first = static_cast<int>(StandardClass::kError);
    // The error classes follow kError in kind order: kind 5 gives 8 + 5 = 13, kTypeError, while
    // kind 9 falls back to 8, kError.
    int which = kind >= 1 && kind <= 7 ? first + kind : first;
    return StandardPrototype(global, static_cast<StandardClass>(which));
}

}  // namespace velka
