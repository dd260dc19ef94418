#pragma once

namespace velka {

// Adds to the crypto library's table the purpose "codesign" ("Code
// signing", object-signing trust) that chains verified for signed code
// are checked for: an extended key usage, when present, must name code
// signing; an issuer must pass the library's authority check (with the
// Netscape type's object-signing authority bit when it has that extension,
// else more than a guess from the key usage); the signer's Netscape type
// and key usage, when present, must allow object signing and digital
// signatures. Repeated calls change nothing. False when the table refuses.
[[nodiscard]] bool AddCodeSigningPurpose();

}  // namespace velka
