#pragma once

namespace velka {

// One attribute of a start tag as the tokenizer (or the XML front end)
// hands it to element construction: the texts point into the source. A
// list of them ends with key 0.
struct TokenAttribute {
    int key = 0;
    int namespace_index = 0;
    // 1 for the attribute a DTD declares of type ID (XML only).
    int declared_id = 0;
    // Null when the attribute had no "=".
    const char16_t* value = nullptr;
    int value_length = 0;
    // The local name, after any prefix.
    const char16_t* name = nullptr;
    int name_length = 0;
};

// Entries of the shared attribute buffers of the tokenizer and the XML
// front end.
inline constexpr int kTokenAttributeCapacity = 100;

// The value of the first entry of a key in a list ended by key 0: true with
// the value (null for an attribute without "=") and its length, else false
// with null and 0.
bool FindTokenAttribute(int key, const TokenAttribute* list, const char16_t*& value, int& length);

}  // namespace velka
