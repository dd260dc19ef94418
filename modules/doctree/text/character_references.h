#pragma once

namespace velka {

// Reference modes: lenient accepts a known entity name without its ";";
// strict only GT, LT, AMP and QUOT (in any case).
enum class ReferenceMode { kLenient, kStrict };

// The code point of an entity name (the HTML 4 entities, "apos" and the
// upper-case GT, LT, AMP, QUOT and COPY; case-sensitive), 0 when unknown.
int LookupEntity(const char16_t* name, int length);

// Decodes the character references of a text of length units in place and
// terminates it at its new length, which is answered. Code 0 is never
// written (a reference to 0, or without digits, gives U+FFFD), tab is
// dropped with drop_tab, 128..159 are read as windows-1252, 160 becomes a
// space with nbsp_to_space, and code points above 0xFFFF become surrogate
// pairs.
int DecodeCharacterReferences(char16_t* text, int length, ReferenceMode mode, bool drop_tab, bool nbsp_to_space);

}  // namespace velka
