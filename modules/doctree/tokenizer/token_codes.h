#pragma once

namespace velka {

// The answers of the scanners of markup text. Start tags answer their
// element type (255 for an unknown name); end tags the type plus
// kEndTagBit; prefixed start tags closed by "/>" the type plus
// kSelfClosedBit.
enum TokenCode : int {
    // No more tokens in this slice (the cursor is at its end).
    kTokenEndOfSlice = -1,
    // The construct at the cursor is incomplete and more source follows;
    // nothing was consumed.
    kTokenWait = -2,
    kTokenText = 128,
    kTokenComment = 129,
    kTokenProcessingInstruction = 130,
    kTokenDoctype = 131,
    kTokenCdata = 134,
    kTokenDeclaration = 135,
};

inline constexpr int kEndTagBit = 0x400;
// A token that exists only in the pushback record (an implied end tag).
inline constexpr int kPushbackOnlyBit = 0x800;
inline constexpr int kSelfClosedBit = 0x1000;
// An end tag the tree builder makes up itself.
inline constexpr int kImpliedEndTagBit = 0x2000;
inline constexpr int kTokenTypeMask = 0x3FF;

// The element flags word passed in and out of the tag scanner.
inline constexpr int kTagFlagPrefixed = 1;
inline constexpr int kTagFlagsXmlns = 0x1C;
inline constexpr int kTagFlagXmlnsPending = 0x10;
inline constexpr int kTagFlagNamespaceShift = 8;

constexpr int NamespaceOfTagFlags(int flags) { return (flags >> kTagFlagNamespaceShift) & 0xFF; }
constexpr int WithNamespace(int flags, int namespace_index) {
    return (flags & ~(0xFF << kTagFlagNamespaceShift)) | (namespace_index & 0xFF) << kTagFlagNamespaceShift;
}

// The longest text token: text nodes hold at most this many characters.
inline constexpr int kMaxTextToken = 32766;

}  // namespace velka
