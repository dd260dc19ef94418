#pragma once

#include "ecmascript/gc/cell_header.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

// The header bits that tell what an object is: its cell type, its class
// and whether a host backs it.
inline constexpr HeaderWord kObjectKindBits = kHeaderTypeMask | kHeaderHostBacked | kHeaderClassMask;

// Those bits of an engine object of the class that no host backs.
constexpr HeaderWord PlainObjectKind(ClassId class_id) {
    return (static_cast<HeaderWord>(CellType::kObject) << kHeaderTypeShift) |
           (static_cast<HeaderWord>(class_id) << kHeaderClassShift);
}

// Whether the object reads the named property as every engine object does
// by default: its own table, then its prototype. Host objects (the global
// object among them) answer through their host, and a script function makes
// its arguments object when that name is read.
inline bool ReadsNamePlainly(const ScriptObject* object, const InternedName* name) {
    HeaderWord header = *HeaderOfCell(object);
    // Mostly an object of class Object, which the first test answers.
    if ((header & kObjectKindBits) == PlainObjectKind(ClassId::kObject)) return true;
    if (header & kHeaderHostBacked) return false;
    CellType type = HeaderCellType(header);
    if (type == CellType::kNativeFunction) return true;
    if (type != CellType::kObject) return false;
    return HeaderClassId(header) != static_cast<unsigned>(ClassId::kFunction) ||
           name != Predefined(PredefinedName::kArguments);
}

}  // namespace velka
