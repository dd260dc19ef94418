#include "encodings/linebreak/line_break_table.h"

#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

namespace {
const std::uint8_t* g_table = nullptr;
std::uint32_t g_size = 0;
AbstractCharTableStore* g_owner = nullptr;
}  // namespace

void LineBreakTable::Load() {
    Release();
    g_owner = GlobalCharTableStore();
    if (g_owner) g_table = g_owner->GetTable("linebreak-table", g_size);
}

void LineBreakTable::Release() {
    if (g_owner) g_owner->ReleaseTable(g_table);
    g_owner = nullptr;
    g_table = nullptr;
    g_size = 0;
}

std::uint8_t LineBreakTable::GetClass(char16_t character) {
    if (g_table && character < g_size) return g_table[character];
    return character == u'-' || character == u'\u2010' ? kBreakAfter : 0;
}

}  // namespace velka
