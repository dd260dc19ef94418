/*
 * Maps each Kind to its charset name and reverse tables, which the constructor hands to tables_
 * for EncodeUnit to search.
 */
#include "encodings/cjk/double_byte_table_encoder.h"

namespace velka {

namespace {

struct KindTables {
    const char* name;
    const char* dense;
    const char* sorted;
    char16_t dense_base;
};

// Indexed by the Kind value, so the rows must keep the order of the enum: kEucKr is 2 and takes
// the third row.
constexpr KindTables kKindTables[] = {
    {"big5", "big5-rev-table-1", "big5-rev-table-2", 0x4E00},
    {"gbk", "gbk-rev-table-1", "gbk-rev-table-2", 0x4E00},
    {"euc-kr", "ksc5601-rev-table-1", "ksc5601-rev-table-2", 0xAC00},
};

const KindTables& TablesOf(DoubleByteTableEncoder::Kind kind) {
    return kKindTables[static_cast<int>(kind)];
}

}  // namespace

DoubleByteTableEncoder::DoubleByteTableEncoder(Kind kind)
    : TableEncoder(false), kind_(kind), tables_(TablesOf(kind).dense, TablesOf(kind).sorted, TablesOf(kind).dense_base) {}

const char* DoubleByteTableEncoder::TargetCharset() const {
    return TablesOf(kind_).name;
}

}  // namespace velka
