#pragma once

#include <cstdint>

namespace velka {

// One style hint: the compact form of the cascade's winners for one group of
// properties. The code says which group (0 marks a free slot); the 9 flag
// bits mean what the code says (for numbers: percentage and hundredths of
// each value); the value is packed per code.
struct HintEntry {
    std::uint8_t code = 0;
    std::uint16_t flags = 0;
    std::int32_t value = 0;
};

}  // namespace velka
