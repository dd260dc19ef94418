/*
 * Builds pointer arrays with the whole capacity nulled, not just the entries in use, so raising
 * the count later uncovers only null entries.
 */
#include "ecmascript/bytecode/constant_table.h"

#include <cstring>

namespace velka {

ConstantTable* NewConstantTable(std::uint32_t count) {
    return NewValueTable(count, count);
}

PointerArray* NewValueTable(std::uint32_t count, std::uint32_t capacity) {
    PointerArray* table = NewPointerArray(capacity < count ? count : capacity);
    std::memset(table->Items(), 0, sizeof(void*) * table->capacity);
    table->count = count;
    return table;
}

}  // namespace velka
