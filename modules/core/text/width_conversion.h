#pragma once

#include <string>
#include <string_view>

namespace velka {

// Copies between 16-bit and 8-bit text. Narrowing keeps the low 8 bits of
// each unit; widening takes each byte as the unit of the same value.
// Lengths of -1 mean "up to the terminator".

// Rewrites a UTF-16 text as 8-bit text in its own storage; answers the new
// terminator (null for null).
char* NarrowInPlace(char16_t* text);
// Rewrites an 8-bit text of length bytes as UTF-16 in the same storage,
// which must hold 2 * length + 2 bytes; answers the storage as UTF-16.
char16_t* WidenInPlace(void* bytes, int length);

// Copy min(length, size - 1) characters and terminate (nothing for size 0).
void NarrowCopy(const char16_t* text, int length, char* buffer, int size);
void WidenCopy(const char* bytes, int length, char16_t* buffer, int size);

// Copy into the fourth scratch buffer of the memory manager (at most 2047
// bytes or 1024 units); null for null. The result lasts until the next use
// of that buffer.
char* NarrowToScratch(const char16_t* text, int length = -1);
char16_t* WidenToScratch(const char* bytes, int length = -1);

// Copy with the terminator; the buffer must be large enough.
void NarrowStrCpy(char* buffer, const char16_t* text);
// Copy at most size - 1 characters and terminate (nothing written for size
// 0); answer the length of the source.
int NarrowStrLCpy(char* buffer, const char16_t* text, int size);
int UniStrLCpy(char16_t* buffer, const char16_t* text, int size);

// New copies in the other width from the C library's heap (release with
// free); null for null or when out of memory.
char* NarrowDup(const char16_t* text);
char16_t* WidenDup(const char* bytes);
// A 16-bit copy as a string.
[[nodiscard]] std::u16string WidenedString(std::string_view bytes);
// New copies through the host's multibyte code page, UTF-8 (release with
// free); null when the text does not convert (invalid UTF-8, unpaired
// surrogates) or when out of memory.
char16_t* MultiByteToUniDup(const char* bytes);
char* UniToMultiByteDup(const char16_t* text);

}  // namespace velka
