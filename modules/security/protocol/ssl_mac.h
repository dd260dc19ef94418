#pragma once

#include <cstdint>

#include "security/objects/digest_algorithm.h"
#include "security/objects/digest_handle.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

class SslProtocolVersion;

// The record MAC of a protocol version. A MAC object stands wherever a
// digest does (its digest calls go to the digest it holds) and adds the MAC
// of one record. The base keeps the key as the MAC secret; the versions
// decide how secret, sequence number and fragment are combined.
class SslMac : public DigestAlgorithm {
public:
    SslMac();
    // The secret copied and the digest cloned with its state.
    SslMac(const SslMac& source);
    SslMac& operator=(const SslMac&) = delete;

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetSize() const override { return digest_.Algorithm().GetSize(); }
    [[nodiscard]] DigestKind GetKind() const override { return digest_.Algorithm().GetKind(); }
    // Stores the key as the MAC secret and answers the position after it; a
    // null key leaves the secret and answers null.
    const unsigned char* SetKey(const unsigned char* key, std::size_t length) override;
    void Reset() override { digest_.Algorithm().Reset(); }
    const unsigned char* Update(const unsigned char* data, std::size_t length) override {
        return digest_.Algorithm().Update(data, length);
    }
    unsigned char* Final(unsigned char* output) override { return digest_.Algorithm().Final(output); }
    // A MAC has no DigestInfo: the vector is emptied.
    void FinalDigestInfo(SslByteVector& vector) override { vector.Resize(0); }
    [[nodiscard]] bool IsValid(SslAlert* alert) override;
    [[nodiscard]] DigestAlgorithm* CreateNew() const override { return CreateNewMac(); }
    [[nodiscard]] DigestAlgorithm* Clone() const override { return CloneMac(); }
    [[nodiscard]] DigestAlgorithm* CreateKeyed() const override { return CreateNewMac(); }

    // The digest the MAC runs on: a fresh one of the template's algorithm
    // (null: none). False after raising (511, 336).
    virtual bool SetAlgorithm(const DigestAlgorithm* model);
    // The MAC of one record into the output (each version takes the
    // arguments it needs).
    virtual void ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& version, int content_type,
                                  const unsigned char* fragment, std::uint32_t length,
                                  std::uint32_t padding_length, const unsigned char* padding,
                                  SslByteVector& output) = 0;
    // A new MAC of the same class in its initial state, or a copy; null when
    // memory is short.
    [[nodiscard]] virtual SslMac* CreateNewMac() const = 0;
    [[nodiscard]] virtual SslMac* CloneMac() const = 0;

    [[nodiscard]] const SslByteVector& Secret() const { return secret_; }

protected:
    DigestHandle digest_;
    SslSecretVector16 secret_;
};

// The SSL 3.0 record MAC: hash(secret, pad2, hash(secret, pad1, sequence,
// type, length, fragment)) with 48 pad bytes for MD5 and 40 for SHA-1.
class Ssl3Mac : public SslMac {
public:
    Ssl3Mac() = default;
    Ssl3Mac(const Ssl3Mac& source) = default;

    // For a digest that is neither MD5 nor SHA-1 the output is left as it is.
    void ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& version, int content_type,
                          const unsigned char* fragment, std::uint32_t length, std::uint32_t padding_length,
                          const unsigned char* padding, SslByteVector& output) override;
    [[nodiscard]] SslMac* CreateNewMac() const override;
    [[nodiscard]] SslMac* CloneMac() const override;
};

// The TLS 1.0 record MAC: HMAC over sequence, type, version, length and
// fragment. The held digest is the keyed form of the template's, and the key
// goes to it.
class TlsMac : public SslMac {
public:
    TlsMac() = default;
    TlsMac(const TlsMac& source) = default;

    const unsigned char* SetKey(const unsigned char* key, std::size_t length) override;
    bool SetAlgorithm(const DigestAlgorithm* model) override;
    void ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& version, int content_type,
                          const unsigned char* fragment, std::uint32_t length, std::uint32_t padding_length,
                          const unsigned char* padding, SslByteVector& output) override;
    [[nodiscard]] SslMac* CreateNewMac() const override;
    [[nodiscard]] SslMac* CloneMac() const override;
};

// The SSL 2.0 record MAC: MD5(secret, data, padding, the low 32 bits of the
// sequence number); version and content type take no part.
class Ssl2Mac : public SslMac {
public:
    Ssl2Mac() = default;
    Ssl2Mac(const Ssl2Mac& source) = default;

    void ComputeRecordMac(std::uint64_t sequence, const SslProtocolVersion& version, int content_type,
                          const unsigned char* fragment, std::uint32_t length, std::uint32_t padding_length,
                          const unsigned char* padding, SslByteVector& output) override;
    [[nodiscard]] SslMac* CreateNewMac() const override;
    [[nodiscard]] SslMac* CloneMac() const override;
};

}  // namespace velka
