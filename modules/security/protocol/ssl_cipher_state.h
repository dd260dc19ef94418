#pragma once

#include <cstdint>

#include "security/objects/digest_handle.h"
#include "security/objects/ssl_error_status.h"
#include "security/objects/ssl_null_cipher.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

class SslCipher;
class SslMac;
class SslPublicKey;
class SslSymmetricCipher;

// The protection of one direction of a connection: the cipher, the MAC, the
// key of the key exchange or of the client's signature, the MD5 and SHA-1
// templates the handshake hashes are made from, and the 64-bit sequence
// number of the records of the direction. Without a cipher of its own the
// direction passes data unchanged. Owns what it holds; its parts report
// their errors to it.
class SslCipherState : public SslErrorStatus {
public:
    SslCipherState();
    ~SslCipherState() override;

    void ClearError() override;

    // Each takes ownership (null: none) and deletes what it held.
    void SetCipher(SslCipher* cipher);
    void SetMac(SslMac* mac);
    void SetKeyObject(SslPublicKey* key);
    // Hands the key object out; the state forgets it.
    [[nodiscard]] SslPublicKey* TakeKeyObject();

    // The cipher in use: the own one, else the pass-through cipher.
    [[nodiscard]] SslCipher& Cipher();
    [[nodiscard]] bool HasCipher() const { return cipher_ != nullptr; }
    // The own cipher when it is a symmetric one (it takes keys), else null.
    [[nodiscard]] SslSymmetricCipher* SymmetricCipher() const;
    [[nodiscard]] SslMac* Mac() const { return mac_; }
    [[nodiscard]] SslPublicKey* KeyObject() const { return key_object_; }
    [[nodiscard]] DigestHandle& Md5Template() { return md5_; }
    [[nodiscard]] DigestHandle& Sha1Template() { return sha1_; }

    // Protection beyond the cipher (SSL 2.0's MAC before the data).
    void SetProtectionMark(bool mark) { protection_mark_ = mark; }
    [[nodiscard]] bool ProtectionMark() const { return protection_mark_; }

    // The version the records of the direction carry.
    [[nodiscard]] SslProtocolVersion& Version() { return version_; }

    [[nodiscard]] std::uint64_t SequenceNumber() const { return sequence_; }
    void SetSequenceNumber(std::uint64_t sequence) { sequence_ = sequence; }
    // Adds 1; all ones wraps to 0.
    void IncrementSequenceNumber() { ++sequence_; }

private:
    SslCipher* cipher_ = nullptr;
    SslMac* mac_ = nullptr;
    SslPublicKey* key_object_ = nullptr;
    DigestHandle md5_;
    DigestHandle sha1_;
    SslNullCipher pass_through_;
    SslProtocolVersion version_;
    bool protection_mark_ = false;
    std::uint64_t sequence_ = 0;
};

}  // namespace velka
