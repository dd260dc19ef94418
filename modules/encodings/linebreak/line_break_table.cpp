/*
 * Looks up line-break classes in a table borrowed from the character table store between Load and
 * Release.
 */
#include "encodings/linebreak/line_break_table.h"

#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

namespace {
const std::uint8_t* GlobalTable = nullptr;
std::uint32_t GlobalSize = 0;
AbstractCharTableStore* GlobalOwner = nullptr;
}  // namespace

void LineBreakTable::Load() {
    // Gives back the table of an earlier Load before taking a new one.
    Release();
    GlobalOwner = GlobalCharTableStore();
    if (GlobalOwner) GlobalTable = GlobalOwner->GetTable("linebreak-table", GlobalSize);
}

void LineBreakTable::Release() {
    if (GlobalOwner) GlobalOwner->ReleaseTable(GlobalTable);
    GlobalOwner = nullptr;
    GlobalTable = nullptr;
    GlobalSize = 0;
}

std::uint8_t LineBreakTable::GetClass(char16_t character) {
    // Units at or beyond the table's size use the rule below.
    if (GlobalTable && character < GlobalSize) return GlobalTable[character];
    return character == u'-' || character == u'\u2010' ? kBreakAfter : 0;
}

}  // namespace velka
