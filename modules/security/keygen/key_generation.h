#pragma once

#include <cstddef>

#include "forms/keygen/key_generation_port.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

class BrowserWindow;
class SecurityStore;

// The key size a key-generation control offers as option 1 to 11: (index +
// 1) x 256 bits, 512 to 3072; 0 for any other index (the end of the list).
[[nodiscard]] int KeySizeFromIndex(int index);

// Makes an RSA key pair of the bits, keeps the private key in the store
// under the security password (committed from a working copy) and writes
// the request text into the output: 1 when the text is there and the key
// stored, else 0 with nothing stored (also when the user gives no password).
[[nodiscard]] int GenerateKeyRequest(KeyRequestFormat format, const char* challenge, int bits, char* output,
                                     std::size_t output_size, const char16_t* site, BrowserWindow* window);

// GenerateKeyAndRequest, then the private key into the store: 1 when the
// store keeps it, else 0 (the output emptied).
[[nodiscard]] int GenerateAndStoreKey(SecurityStore& store, KeyRequestFormat format, int bits, const char* challenge,
                                      char* output, std::size_t output_size, const char16_t* site);

// Makes the key pair and writes the request in Base64 (lines of 64
// characters, each ended by a line break) and a terminating zero into the
// output; hands out the key's identifier (SHA-1 of its public part) and
// its private key DER. False when any step fails or the text does not fit
// (the output is then empty).
[[nodiscard]] bool GenerateKeyAndRequest(KeyRequestFormat format, int bits, const char* challenge, char* output,
                                         std::size_t output_size, SslByteVector& identifier,
                                         SslByteVector& private_der);

// Registers the key generation with the forms' key-generation controls.
void RegisterKeyGeneration();
void UnregisterKeyGeneration();

}  // namespace velka
