#pragma once

namespace velka {

// Registers the makers through which HTTP Digest authentication takes the
// MD5 digests of the library set-up and the generator's random bytes
// (null makers while unregistered).
void RegisterHttpDigestMakers();
void UnregisterHttpDigestMakers();

}  // namespace velka
