/*
 * Turns the class list of the header into a compile-time table and answers lookups from it.
 */
#include "ecmascript/objects/class_ids.h"

#include <array>

namespace velka {

namespace {

constexpr std::array<const char*, 16> MakeClassNames() {
    // The array starts zeroed, so ids 0 and 11 to 15 stay null.
    std::array<const char*, 16> names{};
#define VELKA_CLASS_NAME_ENTRY(name, id) names[id] = #name;
    VELKA_OBJECT_CLASSES(VELKA_CLASS_NAME_ENTRY)
#undef VELKA_CLASS_NAME_ENTRY
    return names;
}

constexpr std::array<const char*, 16> kClassNames = MakeClassNames();

}  // namespace

const char* ClassNameOfId(unsigned class_id) {
    return class_id < kClassNames.size() ? kClassNames[class_id] : nullptr;
}

}  // namespace velka
