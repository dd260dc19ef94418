#pragma once

namespace velka {

// Heap copies of bare texts. Blocks come from the program's allocation
// function and are released with Deallocate. The Set forms replace the text
// an owned pointer holds (freeing the old one first) and answer 0 or -2.

// Exact copies; null for null or when out of memory.
char16_t* DuplicateText(const char16_t* text);
char16_t* DuplicateTextCopy(const char16_t* text);
char* DuplicateText8(const char* text);
// n units, stopping early at a 0 unit and padded with zeros, terminated;
// null for null.
char16_t* DuplicateTextN(const char16_t* text, int n);
// An empty text for null; null only when out of memory.
char* DuplicateText8OrEmpty(const char* text);
// Copies without leading and trailing host white space; an all-white text
// gives an empty text; null for null.
char16_t* DuplicateTrimmed(const char16_t* text);
char* DuplicateTrimmed8(const char* text);
// The parts in order, null parts skipped.
char16_t* ConcatTexts(const char16_t* a, const char16_t* b, const char16_t* c = nullptr,
                      const char16_t* d = nullptr, const char16_t* e = nullptr);
char* ConcatTexts8(const char* a, const char* b, const char* c = nullptr, const char* d = nullptr,
                   const char* e = nullptr, const char* f = nullptr, const char* g = nullptr);

// The pointed text becomes an exact copy (null stays null).
[[nodiscard]] int SetDuplicate(char16_t** pointer, const char16_t* text);
[[nodiscard]] int SetDuplicateField(char16_t** field, const char16_t* text);
[[nodiscard]] int SetDuplicate8(char** pointer, const char* text);
// A copy of the first n units or bytes; null or n not above 0 leaves null.
[[nodiscard]] int SetDuplicateN(char16_t** pointer, const char16_t* text, int n);
[[nodiscard]] int SetDuplicate8N(char** pointer, const char* text, int n);
// A copy, an empty text for null; the length goes to length.
[[nodiscard]] int SetDuplicateCounted(char16_t** pointer, const char16_t* text, int* length);
[[nodiscard]] int SetDuplicate8Counted(char** pointer, const char* text, int* length);
// A copy widened byte by byte.
[[nodiscard]] int SetWidenedDuplicate(char16_t** pointer, const char* text);

// Append the non-null parts to the terminated text in buffer, which the
// caller made large enough; answer the buffer (null for a null buffer).
char16_t* AppendTexts(char16_t* buffer, const char16_t* a, const char16_t* b = nullptr,
                      const char16_t* c = nullptr, const char16_t* d = nullptr, const char16_t* e = nullptr,
                      const char16_t* f = nullptr, const char16_t* g = nullptr);
char* AppendTexts8(char* buffer, const char* a, const char* b = nullptr, const char* c = nullptr,
                   const char* d = nullptr, const char* e = nullptr, const char* f = nullptr,
                   const char* g = nullptr);
char* AppendThreeTexts8(char* buffer, const char* a, const char* b = nullptr, const char* c = nullptr);
// Appends printf-style output at the end of the 8-bit text in buffer.
char* AppendFormat8(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace velka
