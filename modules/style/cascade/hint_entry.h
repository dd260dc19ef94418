#pragma once

#include <cstdint>

#include "doctree/element/hint_entry_cache.h"

namespace velka {

// One style hint: the compact form of the cascade's winners for one group of
// properties. The code says which group (0 marks a free slot); the 9 flag
// bits mean what the code says (for numbers: percentage and hundredths of
// each value); the value is packed per code. Hints that carry a declaration
// or a text (list and background images, page names, clip, generated
// content, quotes, replacement, a cursor with images) hold it in the
// pointer, which points into the winning declaration.
//
// Arrays of hints are compared and shared byte by byte, so every array is
// built from zero-filled entries.
struct HintEntry {
    std::uint8_t code = 0;
    std::uint16_t flags = 0;
    std::int32_t value = 0;
    const void* pointer = nullptr;
};

static_assert(sizeof(HintEntry) == kHintEntryBytes);

}  // namespace velka
