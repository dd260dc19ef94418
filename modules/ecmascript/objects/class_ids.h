#pragma once

namespace velka {

// Class ids of objects (header bits 6-9) and their class names.
#define VELKA_OBJECT_CLASSES(X) \
    X(Boolean, 1)               \
    X(Array, 2)                 \
    X(Date, 3)                  \
    X(Function, 4)              \
    X(String, 5)                \
    X(Number, 6)                \
    X(RegExp, 7)                \
    X(Error, 8)                 \
    X(Math, 9)                  \
    X(Object, 10)

enum class ClassId : unsigned {
    kNone = 0,
#define VELKA_CLASS_ID_ENUM(name, id) k##name = id,
    VELKA_OBJECT_CLASSES(VELKA_CLASS_ID_ENUM)
#undef VELKA_CLASS_ID_ENUM
};

// The class name of an id, or null for ids without one.
const char* ClassNameOfId(unsigned class_id);

}  // namespace velka
