/*
 * Encodes UTF-16 units through the shared EncodeSingleBytes, giving it a binary search over a
 * borrowed table of three-byte records.
 */
#include "encodings/singlebyte/single_byte_encoder.h"

#include "encodings/converters/utf16_units.h"
#include "encodings/singlebyte/single_byte_encoding.h"

namespace velka {

namespace {
constexpr std::uint32_t kRecordSize = 3;
}  // namespace

SingleByteEncoder::SingleByteEncoder(const char* reported_name, const char* table_name)
    : table_(table_name), name_(reported_name) {}

int SingleByteEncoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                               int& read) {
    const std::uint8_t* records = table_.data();
    // Bytes after the last whole record are ignored. An empty table gives a count of 0, so the
    // search returns -1 without reading it.
    const std::uint32_t count = table_.size() / kRecordSize;
    auto lookup = [&](char16_t unit) {
        std::uint32_t low = 0, high = count;
        while (low < high) {
            std::uint32_t middle = (low + high) / 2;
            // A record is the unit in two bytes, then its charset byte: record 5 starts at offset
            // 15 and its byte is at 17. Records must be sorted by unit.
            char16_t key = LoadUnit(records + kRecordSize * middle);
            if (key == unit) return static_cast<int>(records[kRecordSize * middle + 2]);
            if (key < unit) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return -1;
    };
    return EncodeSingleBytes(static_cast<const std::uint8_t*>(source), source_size,
                             static_cast<std::uint8_t*>(destination), destination_size, 0x80, invalid_count_,
                             read, lookup);
}

}  // namespace velka
