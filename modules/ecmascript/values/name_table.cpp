/*
 * Turns texts into shared name cells kept in a hash table with chained buckets. An intern call
 * hashes the text and walks one chain; on a miss it allocates a leaf cell, fills in the characters
 * and links the cell into the table. The table lives in the engine state and its Init must come
 * first, since with zero buckets the remainder by bucket_count would divide by zero. Creating a
 * name for a text already present would give it two cells and break comparison by pointer.
 */
#include "ecmascript/values/name_table.h"

#include <cstring>

#include "core/allocation.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr uint32_t kInitialBuckets = 10;
constexpr uint32_t kHashSeed = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

size_t AsciiLength(const char* text) {
    return std::strlen(text);
}

size_t TextLength(const char16_t* chars) {
    size_t length = 0;
    while (chars[length]) ++length;
    return length;
}

bool NameEquals(const InternedName* name, const char16_t* chars, size_t length) {
    if (name->length != length) return false;
    // Two empty texts are equal; answering here keeps the next test from reading chars[0], which
    // an empty range need not have.
    if (length == 0) return true;
    const char16_t* own = name->Chars();
    if (own[0] != chars[0]) return false;
    return std::memcmp(own, chars, length * sizeof(char16_t)) == 0;
}

bool NameEqualsAscii(const InternedName* name, const char* text, size_t length) {
    if (name->length != length) return false;
    const char16_t* own = name->Chars();
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps bytes from 0x80 up positive, so they widen to U+0080 to U+00FF just as
        // HashNameAscii and NewNameFromAscii widen them.
        if (own[i] != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
}

// A name cell with room for the characters and the terminator, flagged as
// held by the table.
InternedName* AllocateName(size_t length, uint32_t hash) {
    // The extra unit is the terminator: a name of 3 units takes the record plus 8 bytes. The
    // caller still has to write the characters.
    size_t size = sizeof(InternedName) + (length + 1) * sizeof(char16_t);
    auto* name = static_cast<InternedName*>(AllocateCell(size, CellType::kLeaf));
    *HeaderOfCell(name) |= kHeaderSurviveOnce;
    name->next = nullptr;
    name->hash = hash;
    name->length = static_cast<uint32_t>(length);
    name->Chars()[length] = 0;
    return name;
}

InternedName* InsertNew(InternedName* name) {
    EngineState().name_table.Insert(name);
    return name;
}

}  // namespace

bool IsReservedName(const InternedName* name) {
    return CellTag(name) == kNameTagReserved;
}

// FNV-1a over the UTF-16 units: names that differ in any unit spread over
// the whole 32 bits, so that chains stay short however many names there are
// (names such as "k0" to "k199999" differ only in a few digits).
uint32_t HashNameChars(const char16_t* chars, size_t length) {
    uint32_t hash = kHashSeed;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ chars[i]) * kHashPrime;
    return hash;
}

// Must give the same hash as HashNameChars for the same text, because both kinds of lookup search
// the same chains. The text "a" gives 3826002220 either way, which is bucket 0 of 10.
uint32_t HashNameAscii(const char* text, size_t length) {
    uint32_t hash = kHashSeed;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * kHashPrime;
    return hash;
}

void NameTable::Init() {
    buckets = static_cast<InternedName**>(AllocateOrThrow(sizeof(InternedName*) * kInitialBuckets));
    // A null head ends the walk of an empty chain, so the buckets must start out zeroed.
    std::memset(buckets, 0, sizeof(InternedName*) * kInitialBuckets);
    bucket_count = kInitialBuckets;
    count = 0;
}

// Frees only the bucket array; the name cells belong to the collector. Init has to run again
// before another lookup.
void NameTable::Free() {
    Deallocate(buckets);
    buckets = nullptr;
    bucket_count = 0;
    count = 0;
}

InternedName* NameTable::Find(const char16_t* chars, size_t length, uint32_t* out_hash) const {
    uint32_t hash = HashNameChars(chars, length);
    // Set on a miss as well, so that InternName can create the name without hashing the text a
    // second time.
    if (out_hash) *out_hash = hash;
    for (InternedName* name = buckets[hash % bucket_count]; name; name = name->next) {
        if (NameEquals(name, chars, length)) return name;
    }
    return nullptr;
}

InternedName* NameTable::FindString(const StringValue* string) const {
    return Find(StringChars(string), string->length);
}

InternedName* NameTable::FindTerminated(const char16_t* chars) const {
    return Find(chars, TextLength(chars));
}

InternedName* NameTable::FindAscii(const char* text) const {
    size_t length = AsciiLength(text);
    uint32_t hash = HashNameAscii(text, length);
    for (InternedName* name = buckets[hash % bucket_count]; name; name = name->next) {
        if (NameEqualsAscii(name, text, length)) return name;
    }
    return nullptr;
}

void NameTable::Insert(InternedName* name) {
    // The division rounds down: 10 buckets give a limit of 7, so the ninth name, arriving at count
    // 8, doubles them to 20. The new array is allocated before any link changes, so a throw leaves
    // the table as it was.
    if (count > bucket_count * 3 / 4) {
        uint32_t new_count = bucket_count * 2;
        auto* new_buckets = static_cast<InternedName**>(AllocateOrThrow(sizeof(InternedName*) * new_count));
        std::memset(new_buckets, 0, sizeof(InternedName*) * new_count);
        for (uint32_t i = 0; i < bucket_count; ++i) {
            while (InternedName* moved = buckets[i]) {
                // The old chain must step forward first, as the next line reuses the same link.
                // The stored hash saves reading the characters again.
                buckets[i] = moved->next;
                moved->next = new_buckets[moved->hash % new_count];
                new_buckets[moved->hash % new_count] = moved;
            }
        }
        Deallocate(buckets);
        buckets = new_buckets;
        bucket_count = new_count;
    }
    // Taken only after any growth, since both the array and the remainder change with it.
    InternedName*& head = buckets[name->hash % bucket_count];
    name->next = head;
    head = name;
    count += 1;
}

// Walks by the address of the link, so the head of a chain and a later name are unlinked alike.
// After an unlink the address stays put, because it now holds the following name. Cells are not
// freed and buckets never shrink here.
void NameTable::Prune() {
    for (uint32_t i = 0; i < bucket_count; ++i) {
        for (InternedName** link = &buckets[i]; *link;) {
            InternedName* name = *link;
            if (*HeaderOfCell(name) & kHeaderSurviveOnce) {
                link = &name->next;
            } else {
                *link = name->next;
                name->next = nullptr;
                count -= 1;
            }
        }
    }
}

// The hash must be that of HashNameChars for this text, or later lookups would search the wrong
// chain.
InternedName* NewNameWithHash(const char16_t* chars, size_t length, uint32_t hash) {
    InternedName* name = AllocateName(length, hash);
    if (length) std::memcpy(name->Chars(), chars, length * sizeof(char16_t));
    return InsertNew(name);
}

InternedName* NewNameFromString(const StringValue* string) {
    return NewNameWithHash(StringChars(string), string->length,
                           HashNameChars(StringChars(string), string->length));
}

// Stops at the first zero unit, unlike the forms that take a length and can hold U+0000 inside a
// name.
InternedName* NewNameFromText(const char16_t* chars) {
    size_t length = TextLength(chars);
    return NewNameWithHash(chars, length, HashNameChars(chars, length));
}

InternedName* NewNameFromAscii(const char* text) {
    size_t length = AsciiLength(text);
    InternedName* name = AllocateName(length, HashNameAscii(text, length));
    for (size_t i = 0; i < length; ++i) name->Chars()[i] = static_cast<unsigned char>(text[i]);
    return InsertNew(name);
}

InternedName* InternName(const char16_t* chars, size_t length) {
    uint32_t hash = 0;
    if (InternedName* name = EngineState().name_table.Find(chars, length, &hash)) return name;
    return NewNameWithHash(chars, length, hash);
}

InternedName* InternName(const StringValue* string) {
    return InternName(StringChars(string), string->length);
}

InternedName* InternAsciiName(const char* text) {
    if (InternedName* name = EngineState().name_table.FindAscii(text)) return name;
    return NewNameFromAscii(text);
}

// The 64-bit result keeps -1 apart from every 32-bit value. "42" gives 42 and "0" gives 0, while
// "", "007" and "4a" give -1.
int64_t ArrayIndexFromText(const char16_t* first, const char16_t* last) {
    if (first == last) return -1;
    if (*first == u'0' && last - first > 1) return -1;
    uint32_t value = 0;
    for (const char16_t* at = first; at != last; ++at) {
        if (*at < u'0' || *at > u'9') return -1;
        // Wraps modulo 2^32, so "4294967297" gives 1.
        value = value * 10 + static_cast<uint32_t>(*at - u'0');
    }
    return value;
}

}  // namespace velka
