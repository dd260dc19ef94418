#pragma once

namespace velka {

// Units of the buffer that attribute texts are formatted into.
inline constexpr int kAttributeScratchUnits = 1025;

// The buffer that attribute accessors write formatted texts into: the
// memory manager's second scratch buffer, or a buffer of the same size
// while there is no memory manager. A text written there lasts until the
// next use of the buffer.
char16_t* AttributeScratch();

// Copies an 8-bit text, widened, into the attribute scratch buffer; null
// for null.
const char16_t* WidenToAttributeScratch(const char* text);

}  // namespace velka
