#pragma once

namespace velka {

class SslErrorStatus;

// Makes libcrypto's algorithms available: the default provider and the
// legacy one, which alone holds RC4, RC2 and single DES. Loading a provider
// by name turns libcrypto's automatic loading of the default one off, so both
// are loaded; repeated calls do nothing more. False when the default provider
// cannot be loaded; without the legacy provider its ciphers are simply
// missing.
bool LoadCryptoProviders();

// Drains libcrypto's error queue; true when it held an error.
bool DrainCryptoLibraryErrors();

// Drains libcrypto's error queue into an error on the object: decoding errors
// of the X.509 and ASN.1 libraries raise (2, 50), any other error (511, 80).
// A certificate already present in a store, an unknown purpose and an
// algorithm the library lacks are no errors. True when an error was raised.
bool CheckCryptoLibraryErrors(SslErrorStatus& status);

}  // namespace velka
