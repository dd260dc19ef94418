#pragma once

#include <cstddef>

namespace velka {

// One MD5 digest of the secure layer's digest objects.
class AuthDigest {
public:
    static constexpr std::size_t kSize = 16;
    // Room for the hexadecimal text of a digest and its terminator.
    static constexpr std::size_t kHexRoom = kSize * 2 + 1;

    virtual ~AuthDigest() = default;
    virtual void Reset() = 0;
    virtual void Update(const void* data, std::size_t length) = 0;
    // Writes the kSize bytes of everything fed since the last reset.
    virtual void Final(unsigned char* output) = 0;
};

// The secure layer lies above the network protocols: it registers these
// makers, through which HTTP Digest authentication takes its MD5 digests
// and the random bytes of its client nonces. While none are registered a
// Digest challenge is not answered (the next challenge is tried).
class DigestAuthMakers {
public:
    virtual ~DigestAuthMakers() = default;
    // Starts the crypto library once; false when it cannot start.
    [[nodiscard]] virtual bool EnsureLibrary() = 0;
    // A fresh MD5 digest (the library started first); null when it cannot
    // be made.
    [[nodiscard]] virtual AuthDigest* CreateMd5() = 0;
    // Fills the buffer; false when the generator failed.
    [[nodiscard]] virtual bool GetRandomBytes(unsigned char* buffer, std::size_t count) = 0;
};

// The registered makers; null until the secure layer registers them.
inline DigestAuthMakers* GlobalDigestAuthMakers = nullptr;

}  // namespace velka
