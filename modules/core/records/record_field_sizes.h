#pragma once

#include <cstdint>

namespace velka {

// The sizes in bytes (1 to 4) of the tag field and the length field of the
// records of a tagged-record file.
struct RecordFieldSizes {
    std::uint16_t tag_size;
    std::uint16_t length_size;
};

inline constexpr RecordFieldSizes kDefaultRecordFieldSizes = {1, 2};

// Bit 31 of a tag in memory marks a flag record: a tag field alone, no
// length and no payload.
inline constexpr std::uint32_t kFlagRecordBit = 0x80000000u;

}  // namespace velka
