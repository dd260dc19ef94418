#pragma once

#include <cstddef>
#include <cstdint>

#include "security/objects/ssl_error_status.h"

namespace velka {

class SslAlert;
class SslByteVector;

enum class DigestKind : int {
    kNone = 0,
    kMd5 = 1,
    kSha1 = 2,
    kRipemd160 = 3,
    kHmacMd5 = 4,
    kHmacSha1 = 5,
    kHmacRipemd160 = 6,
};

// The sizes of the MD5 and SHA-1 digests in bytes.
inline constexpr std::uint32_t kMd5Size = 16;
inline constexpr std::uint32_t kSha1Size = 20;

// Every message digest and keyed digest of the program goes through this
// interface: handshake hashes, record MACs, fingerprints, the password check
// and HTTP Digest authentication. Final never disturbs the running digest,
// which may be fed further.
class DigestAlgorithm : public SslErrorStatus {
public:
    // The digest size in bytes.
    [[nodiscard]] virtual std::uint32_t GetSize() const = 0;
    [[nodiscard]] virtual DigestKind GetKind() const = 0;
    // Keys a keyed digest; answers the position after the key.
    virtual const unsigned char* SetKey(const unsigned char* key, std::size_t length) = 0;
    // Starts a new digest; a keyed digest keeps its key.
    virtual void Reset() = 0;
    // Feeds the bytes; answers data + length.
    virtual const unsigned char* Update(const unsigned char* data, std::size_t length) = 0;
    // Writes the digest of everything fed since the last reset; answers
    // output + GetSize().
    virtual unsigned char* Final(unsigned char* output) = 0;
    // The current digest as the DER of a PKCS #1 DigestInfo (empty for a
    // keyed digest).
    virtual void FinalDigestInfo(SslByteVector& vector) = 0;
    [[nodiscard]] virtual bool IsValid(SslAlert* alert) = 0;
    // A new object of the same algorithm: fresh, a copy with the same state
    // (key and running digest included), or a keyed one over the same digest.
    // Null when memory is short.
    [[nodiscard]] virtual DigestAlgorithm* CreateNew() const = 0;
    [[nodiscard]] virtual DigestAlgorithm* Clone() const = 0;
    [[nodiscard]] virtual DigestAlgorithm* CreateKeyed() const = 0;

    // The digest into the vector, sized to GetSize (emptied when it cannot
    // be).
    void FinalToVector(SslByteVector& vector);
    // Reset, Update, FinalToVector.
    void DigestBytes(const unsigned char* bytes, std::size_t length, SslByteVector& vector);
    void DigestVector(const SslByteVector& input, SslByteVector& output);
    void UpdateVector(const SslByteVector& vector);
    // Feeds count copies of the byte (the pad runs of the SSL 3.0 MACs).
    void UpdateFill(unsigned char byte, std::size_t count);
    // The text without its terminator; nothing for null.
    void UpdateString(const char* text);

protected:
    // After a call into libcrypto: drains its error queue and raises
    // (511, 80) when it held errors or the call failed.
    void CheckLibrary(bool succeeded);
    // The validity of a digest over libcrypto: false with (511, 80) when the
    // library queued errors or the digest is not usable (usable false), with
    // the object's pair when it holds an error.
    [[nodiscard]] bool IsValidOverLibrary(SslAlert* alert, bool usable);
};

}  // namespace velka
