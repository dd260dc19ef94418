#pragma once

#include <cstdint>

namespace velka {

// The parts of a CNS 11643 reverse-table value.
struct CnsCode {
    explicit CnsCode(std::uint16_t value)
        : plane(value >> 14), row(static_cast<std::uint8_t>(value >> 7 & 0x7F)),
          cell(static_cast<std::uint8_t>(value & 0x7F)) {}
    int plane;  // 0 unmapped, 1 plane 1, 2 plane 2, 3 plane 14
    std::uint8_t row, cell;
};

}  // namespace velka
