/*
 * Maps the case of UTF-16 units through a table borrowed from a registered source, or through the
 * host's casing when there is none. Each public mapping call borrows one table, maps a single unit
 * or a whole text in place, and gives the table back when the borrowing object is destroyed. The
 * source is a pair of global function pointers that later calls pick up.
 */
#include "core/text/uni_case.h"

#include <cstring>

#include "core/text/system_casing.h"

namespace velka {

namespace {

CaseTableGetter GlobalTableGetter = nullptr;
CaseTableReleaser GlobalTableReleaser = nullptr;

enum class CaseKind { kLower, kUpper };

// One borrowed case table for the length of a call.
class BorrowedCaseTable {
public:
    explicit BorrowedCaseTable(CaseKind kind) : kind_(kind) {
        if (!GlobalTableGetter) return;
        int size = 0;
        table_ = static_cast<const unsigned char*>(
            GlobalTableGetter(kind == CaseKind::kLower ? "uni_lower" : "uni_upper", size));
        // A table is an array of 16-bit entries indexed by unit, so 512 bytes cover the units 0 to
        // 255. With a size of 0 the count stays 0 and Map skips the lookup.
        if (table_ && size > 0) units_ = static_cast<unsigned>(size) / 2;
    }
    ~BorrowedCaseTable() {
        if (table_ && GlobalTableReleaser) GlobalTableReleaser(table_);
    }
    // A copy would release the same table twice.
    BorrowedCaseTable(const BorrowedCaseTable&) = delete;
    BorrowedCaseTable& operator=(const BorrowedCaseTable&) = delete;

    char16_t Map(char16_t unit) const {
        if (!table_) {
            return kind_ == CaseKind::kLower ? SystemToLower(unit) : SystemToUpper(unit);
        }
        if (unit < units_) {
            char16_t mapped;
            // Copying the two bytes avoids reading a char16_t through a byte pointer that may not
            // be aligned for it. The entry is taken in the host's byte order.
            std::memcpy(&mapped, table_ + 2 * unit, 2);
            return mapped;
        }
        // Full-width A-Z (U+FF21..U+FF3A) and a-z (U+FF41..U+FF5A) lie past
        // the end of the tables.
        if (kind_ == CaseKind::kLower && unit >= 0xFF21 && unit <= 0xFF3A) return unit + 32;
        if (kind_ == CaseKind::kUpper && unit >= 0xFF41 && unit <= 0xFF5A) return unit - 32;
        return unit;
    }

private:
    CaseKind kind_;
    const unsigned char* table_ = nullptr;
    unsigned units_ = 0;
};

char16_t* MapText(char16_t* text, CaseKind kind) {
    if (!text) return text;
    // Borrowed once for the whole text, not once per unit; the destructor releases it after the
    // loop.
    BorrowedCaseTable table(kind);
    for (char16_t* p = text; *p; ++p) *p = table.Map(*p);
    return text;
}

}  // namespace

bool IsUniWhitespace(char16_t unit) {
    switch (unit) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000D:
        case 0x0020:
        case 0x00A0:
        case 0x200B:
        case 0x3000:
            return true;
        default:
            return false;
    }
}

char16_t* UniToLower(char16_t* text) {
    return MapText(text, CaseKind::kLower);
}

char16_t* UniToUpper(char16_t* text) {
    return MapText(text, CaseKind::kUpper);
}

char16_t UniCharToLower(char16_t unit) {
    // The temporary lives until the end of the full expression, so the unit is mapped before the
    // table is released.
    return BorrowedCaseTable(CaseKind::kLower).Map(unit);
}

char16_t UniCharToUpper(char16_t unit) {
    return BorrowedCaseTable(CaseKind::kUpper).Map(unit);
}

void SetCaseTableSource(CaseTableGetter get_table, CaseTableReleaser release_table) {
    GlobalTableGetter = get_table;
    GlobalTableReleaser = release_table;
}

}  // namespace velka
