#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text/uni_string.h"

namespace velka {

class SslByteVector;
class SslRandom;

// Every random value of the program comes from libcrypto's generator. It is
// seeded from the seed file "vkrand.dat" of the data folder (1024 generator
// bytes written at shut-down and read at the next start), from the clock
// before every draw, from the tick counter for the handshake values and,
// before a key is made, from the largest files of the cache folder.

inline constexpr char16_t kRandomSeedFileName[] = u"vkrand.dat";
inline constexpr int kRandomSeedFileSize = 1024;

// Loads the seed file into the generator, once per run (later calls answer
// 0 at once). A missing or empty file adds nothing. Answers 0, or the
// status of a data folder that cannot be taken.
[[nodiscard]] int LoadRandomSeed();
// Writes 1024 generator bytes to the seed file when the seed was loaded in
// this run; a failed write is silent.
[[nodiscard]] int WriteRandomSeed();
// WriteRandomSeed and frees the entropy pool (core shut-down).
[[nodiscard]] int SaveRandomSeed();

// Fills the buffer; answers libcrypto's answer (1 on success).
int GetRandomBytes(unsigned char* buffer, std::size_t count);
// Feeds bytes into the generator.
void AddEntropy(const void* bytes, std::size_t count);
// Resizes the vector to count (when count is not 0) and fills all of it.
void FillRandomVector(SslByteVector& vector, std::uint32_t count);
// The hello random: the time in seconds, big-endian, then 28 random bytes.
void FillHelloRandom(SslRandom& random);
// The 46 random bytes after the 2-byte version of an RSA premaster secret
// (secret holds 48 bytes).
void FillPremasterRandom(unsigned char* secret);
// Feeds the listing of the cache folder and the contents of its 32 largest
// files into the generator (before a key is generated). Answers 0 or a
// negative status.
[[nodiscard]] int ScanCacheForEntropy();

// The folder (none: empty), one backslash unless it is empty or ends in one,
// and the name. Answers 0 or a negative status.
[[nodiscard]] int JoinFolderPath(const char16_t* folder, const char16_t* name, UniString& path);

}  // namespace velka
