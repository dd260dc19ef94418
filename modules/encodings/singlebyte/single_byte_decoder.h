#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/singlebyte/reported_charset_name.h"
#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

// A single-byte charset through a table of the table store: 256 bytes hold
// the characters of the bytes 0x80-0xFF, 512 bytes those of every byte.
// Without a usable table it decodes as ISO-8859-1.
class SingleByteDecoder final : public CharsetDecoder {
public:
    // The table named like the charset.
    explicit SingleByteDecoder(const char* name) : SingleByteDecoder(name, name) {}
    // A decoder that reports one name and reads another's table.
    SingleByteDecoder(const char* reported_name, const char* table_name);

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return name_.CStr(); }

private:
    BorrowedCharTable table_;
    ReportedCharsetName name_;
};

}  // namespace velka
