#pragma once

#include <cstddef>
#include <cstdint>

#include "ecmascript/values/interned_name.h"

namespace velka {

struct StringValue;

// The table of interned names, a plain record inside the engine state. It
// holds its names weakly: the collector keeps a name that only the table
// refers to alive through one more sweep, after which Prune unlinks it.
struct NameTable {
    InternedName** buckets = nullptr;
    uint32_t bucket_count = 0;
    uint32_t count = 0;

    // Allocates 10 empty buckets; out of memory throws -2.
    void Init();
    void Free();

    // The name with this text, or null; outHash, when given, receives the
    // text's hash.
    InternedName* Find(const char16_t* chars, size_t length, uint32_t* out_hash = nullptr) const;
    InternedName* FindString(const StringValue* string) const;
    InternedName* FindTerminated(const char16_t* chars) const;
    InternedName* FindAscii(const char* text) const;

    // Links a new name at the head of its chain, doubling the buckets first
    // when the table is more than three quarters full.
    void Insert(InternedName* name);

    // Unlinks every name whose survive-once bit the sweep cleared.
    void Prune();
};

uint32_t HashNameChars(const char16_t* chars, size_t length);
uint32_t HashNameAscii(const char* text, size_t length);

// Name creation: a new name cell, inserted without looking the text up first
// (callers look up first and create only on a miss). Out of memory throws.
InternedName* NewNameFromString(const StringValue* string);
InternedName* NewNameFromText(const char16_t* chars);
InternedName* NewNameWithHash(const char16_t* chars, size_t length, uint32_t hash);
InternedName* NewNameFromAscii(const char* text);

// Finds the name of a text, creating it on a miss.
InternedName* InternName(const char16_t* chars, size_t length);
InternedName* InternName(const StringValue* string);
InternedName* InternAsciiName(const char* text);

// For a text of only the digits 0-9, not empty and without a leading zero
// unless it is "0" itself, its decimal value (wrapping 32-bit arithmetic);
// otherwise -1.
int64_t ArrayIndexFromText(const char16_t* first, const char16_t* last);

}  // namespace velka
