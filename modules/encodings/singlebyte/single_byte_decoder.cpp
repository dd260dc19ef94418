/*
 * Decodes each byte to one UTF-16 unit, through a borrowed table whose size alone tells its
 * layout.
 */
#include "encodings/singlebyte/single_byte_decoder.h"

#include <algorithm>

#include "encodings/converters/utf16_units.h"

namespace velka {

namespace {
constexpr std::uint32_t kUpperHalfTable = 256;
constexpr std::uint32_t kFullTable = 512;
}  // namespace

SingleByteDecoder::SingleByteDecoder(const char* reported_name, const char* table_name)
    : table_(table_name), name_(reported_name) {}

int SingleByteDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                               int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    read = std::max(0, std::min(source_size, destination_size / 2));
    const std::uint8_t* table = table_.data();
    const std::uint32_t size = table_.size();
    for (int at = 0; at < read; ++at) {
        const std::uint8_t byte = in[at];
        // This value stands for bytes below 0x80 with a half table, and for every byte when the
        // table has any other size.
        char16_t unit = byte;
        if (size == kFullTable) {
            unit = LoadUnit(table + 2 * byte);
        } else if (size == kUpperHalfTable && byte >= 0x80) {
            // Entries are two bytes wide and start at 0x80, so byte 0x80 reads offset 0 and 0xFF
            // reads offset 254.
            unit = LoadUnit(table + 2 * (byte - 0x80));
        }
        StoreUnit(out + 2 * at, unit);
    }
    return read * 2;
}

}  // namespace velka
