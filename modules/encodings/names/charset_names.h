#pragma once

namespace velka {

// The normalised form of a charset name: lower case, without quotes,
// apostrophes, hyphens, colons, underscores and spaces, and without a
// leading "x"; at most 2047 characters. Null for a null name. The result
// lives in a shared scratch buffer, valid until the next call.
const char* NormalizeCharsetName(const char* name);

// The canonical name of a charset name or alias (a constant string), the
// caller's own pointer when the name is unknown, null for a null name.
const char* CanonicalCharsetName(const char* name);

// Charset names compared without regard to the case of ASCII letters.
bool CharsetNameEquals(const char* name, const char* other);
bool CharsetNameStartsWith(const char* name, const char* prefix);

}  // namespace velka
