#pragma once

#include "encodings/converters/charset_encoder.h"
#include "encodings/singlebyte/reported_charset_name.h"
#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

// A single-byte charset through a reverse table of the table store:
// records of {16-bit character, byte} sorted by character.
class SingleByteEncoder final : public CharsetEncoder {
public:
    SingleByteEncoder(const char* reported_name, const char* table_name);

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return name_.CStr(); }
    int ResetShiftState(void*) override { return 0; }
    int LongestCharBytes() const override { return 1; }

private:
    BorrowedCharTable table_;
    ReportedCharsetName name_;
};

}  // namespace velka
