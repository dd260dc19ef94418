#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

class SslCipher;
class SslCipherState;

// Content types of records; an SSL 2.0 record carries a message of its own
// kind, and a type byte the versions do not know reads as kSslContentUnknown.
inline constexpr int kSslContentChangeCipherSpec = 20;
inline constexpr int kSslContentAlert = 21;
inline constexpr int kSslContentHandshake = 22;
inline constexpr int kSslContentApplicationData = 23;
inline constexpr int kSslContentSsl2Message = 509;
inline constexpr int kSslContentUnknown = 511;

// One record of the wire: the header of its version and the fragment, held
// as the (wiping) bytes of the vector. A record reads itself resumably from
// the byte stream, header then fragment, and writes itself back. A plaintext
// record is turned into a protected one (MAC, padding, encryption) or back
// (decryption, padding and MAC checks) under the cipher state of its
// direction; each of these makes a new record, and the work may be cut into
// calls of a byte budget each. A record may stand in the lists of the record
// layer.
class SslRecord : public SslByteVector, public ListLink {
public:
    ~SslRecord() override;

    // Header and fragment.
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    // Header read whole and fragment complete.
    [[nodiscard]] bool IsComplete() const override;

    [[nodiscard]] virtual int GetContentType() const { return content_type_; }
    virtual void SetContentType(int type) { content_type_ = type; }
    [[nodiscard]] virtual const SslProtocolVersion& GetVersion() const { return version_; }
    virtual void SetVersion(const SslProtocolVersion& version) { version_ = version; }
    // The longest fragment the record takes.
    [[nodiscard]] virtual std::uint32_t GetMaxFragment() const = 0;
    // The longest plaintext fragment that still fits the record once it is
    // protected.
    [[nodiscard]] virtual std::uint32_t GetMaxSentFragment() const { return GetMaxFragment(); }
    // True when the MAC stands before the data (SSL 2.0).
    [[nodiscard]] bool IsMacFirst() const { return mac_first_; }

    // Arms a protection; Protect then makes the protected record: with a
    // budget below the fragment length it encrypts that many bytes a call and
    // answers null until the last call, which answers the new record (the
    // caller owns it). Errors are raised on this record; they end the
    // protection, which must be armed again.
    void BeginProtect();
    [[nodiscard]] SslRecord* Protect(SslCipherState& state, std::uint32_t budget);
    // The same for the unprotection of a received record. A record whose
    // MAC did not match is still answered, with (2, 20) raised on it and on
    // this record.
    void BeginUnprotect();
    [[nodiscard]] SslRecord* Unprotect(SslCipherState& state, std::uint32_t budget);

    // Set by the record layer once the record went to the connection.
    bool dispatched = false;

protected:
    // maximum: the largest fragment of the version's vectors.
    explicit SslRecord(bool mac_first);

    // The header of the version, read resumably; answers the advanced input.
    // Sets header_done_ when it is whole, and raises its errors.
    virtual const unsigned char* ReadHeader(const unsigned char* input, std::uint32_t& remaining) = 0;
    virtual unsigned char* WriteHeader(unsigned char* output, std::uint32_t fragment_length) const = 0;
    [[nodiscard]] virtual std::uint32_t HeaderLength() const = 0;
    // New empty records of the version for the output of a protection and of
    // an unprotection, or null.
    [[nodiscard]] virtual SslRecord* CreateProtectedRecord() const = 0;
    [[nodiscard]] virtual SslRecord* CreatePlaintextRecord() const = 0;
    // Padding of length (0 to 255) for the block size into buffer; answers
    // the padding length used.
    virtual std::uint32_t FillPadding(std::uint32_t length, std::uint32_t block_size, unsigned char* buffer) = 0;
    // The padding length a decrypted fragment declares.
    [[nodiscard]] virtual std::uint32_t GetPaddingLength() const = 0;
    // True when the header, not the fragment, says how long the padding is.
    [[nodiscard]] virtual bool HasHeaderPadding() const { return false; }

    bool header_done_ = false;
    bool header_started_ = false;

private:
    // Progress of a protection or unprotection between calls.
    struct Progress {
        std::uint32_t produced = 0;
        std::uint32_t consumed = 0;
        std::uint32_t source_length = 0;
        std::uint32_t total = 0;
        std::uint32_t padding = 0;
        std::uint32_t mac_size = 0;
    };

    // Ends a protection or unprotection that failed: the output goes.
    void Stop();
    // Encrypts or decrypts count bytes into the output after what was
    // produced; false after copying the cipher's error here.
    bool RunCipher(SslCipher& cipher, bool decrypt, const unsigned char* input, std::uint32_t count);
    // The checks and cuts after the whole fragment was decrypted.
    SslRecord* FinishUnprotect(SslCipherState& state);

    SslRecord* output_ = nullptr;
    Progress progress_;
    bool protect_armed_ = false;
    bool unprotect_armed_ = false;
    bool started_ = false;
    SslSecretVector16 mac_;
    unsigned char padding_[256] = {};
    int content_type_ = kSslContentApplicationData;
    SslProtocolVersion version_;
    bool mac_first_ = false;
};

}  // namespace velka
