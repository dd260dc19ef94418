#pragma once

// Pseudo-classes and pseudo-elements as bits, so that one selector can carry
// several; the three page selectors share the marker bit 0x800. One list, in
// the order of the name table (grouped by name length).
#define VELKA_CSS_PSEUDOS(X)             \
    X(Link, "LINK", 0x1)                 \
    X(Left, "LEFT", 0x802)               \
    X(Lang, "LANG", 0x400)               \
    X(After, "AFTER", 0x40)              \
    X(Hover, "HOVER", 0x8)               \
    X(First, "FIRST", 0x801)             \
    X(Right, "RIGHT", 0x804)             \
    X(Focus, "FOCUS", 0x100)             \
    X(Active, "ACTIVE", 0x4)             \
    X(Before, "BEFORE", 0x80)            \
    X(Visited, "VISITED", 0x2)           \
    X(FirstLine, "FIRST-LINE", 0x10)     \
    X(FirstChild, "FIRST-CHILD", 0x200)  \
    X(FirstLetter, "FIRST-LETTER", 0x20)

namespace velka {

enum CssPseudo : int {
#define VELKA_CSS_PSEUDO_ENUM(name, text, bits) kCssPseudo##name = bits,
    VELKA_CSS_PSEUDOS(VELKA_CSS_PSEUDO_ENUM)
#undef VELKA_CSS_PSEUDO_ENUM
};

// The bit shared by the page selectors, and the pseudo-element bits.
inline constexpr int kCssPseudoPageMarker = 0x800;
inline constexpr int kCssPseudoElementBits = 0xF0;

}  // namespace velka
