#pragma once

#include <cstdint>

namespace velka {

// How an attribute value is stored (the value type of an AttributeEntry).
enum AttrValueType : int {
    // Nothing is stored (the value parser's answer for "drop it").
    kValueNone = 0,
    // 0 or 1; empty entries carry this type too.
    kValueBoolean = 1,
    // A signed 32-bit number, keyword code or ColorValue.
    kValueNumber = 2,
    // An owned UTF-16 text; for key 216 one block of name, NUL, value, NUL.
    kValueText = 3,
    // An owned heap UrlHandle.
    kValueUrl = 4,
    // A CssDeclarationList of the style side, reference counted.
    kValueDeclarations = 5,
    // The stylesheet of a STYLE or LINK element (owned by the document).
    kValueStyleSheet = 6,
    // A ContentPieceList: the source text of SCRIPT, STYLE or LINK.
    kValueContentPieces = 9,
    kValueCoordinates = 10,
    kValueParameters = 11,
    // An InlineImageRef of the document side.
    kValueInlineImage = 14,
};

// One entry of an element's attribute array: a word of key (bits 0-7),
// namespace index (8-15), value type (16-20), ownership (21) and ID flag
// (23), and the value: a number, or a pointer to what the type says. Key 0
// marks an empty entry.
struct AttributeEntry {
    static constexpr std::uint32_t kOwnedBit = 1u << 21;
    static constexpr std::uint32_t kIdBit = 1u << 23;

    std::uint32_t word = 0;
    std::intptr_t value = 0;

    int Key() const { return word & 0xFF; }
    int NamespaceIndex() const { return (word >> 8) & 0xFF; }
    int ValueType() const { return (word >> 16) & 0x1F; }
    bool IsOwned() const { return word & kOwnedBit; }
    bool IsId() const { return word & kIdBit; }
    bool IsEmpty() const { return Key() == 0; }
    const char16_t* Text() const { return reinterpret_cast<const char16_t*>(value); }

    static std::uint32_t MakeWord(int key, int namespace_index, int value_type, bool owned, bool id) {
        return static_cast<std::uint32_t>(key & 0xFF) | static_cast<std::uint32_t>(namespace_index & 0xFF) << 8 |
               static_cast<std::uint32_t>(value_type & 0x1F) << 16 | (owned ? kOwnedBit : 0) | (id ? kIdBit : 0);
    }
};

static_assert(sizeof(AttributeEntry) == 2 * sizeof(std::intptr_t));

}  // namespace velka
