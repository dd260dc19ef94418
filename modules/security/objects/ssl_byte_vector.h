#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

class TaggedRecord;

// The byte buffer of the secure layer (key material, secrets, digests,
// certificates, message bodies) and at the same time the variable-length
// vector of SSL 3.0 and TLS 1.0: a big-endian length prefix of 1 to 4 bytes
// followed by the bytes. The typed classes below fix the prefix width and
// the maximum length. A vector can also be encoded without its prefix when
// the length is known from elsewhere, wipe its memory before freeing it, and
// be a temporary view of memory it does not own.
//
// Reading never allocates ahead of the bytes: a prefix announcing a long
// vector is checked against the maximum, and the buffer grows as the bytes
// arrive.
class SslByteVector : public SslLoadableRecord {
public:
    static constexpr std::uint32_t kGrowthStep = 16;
    static constexpr std::uint32_t kMinimumCapacity = 64;
    // The largest maximum a vector can have.
    static constexpr std::uint32_t kLargestMaximum = 0xFFFFFFFBu;

    ~SslByteVector() override;

    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    // Fails on an error and, with (511, 80) in the alert, on a pending read.
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] std::uint32_t Length() const { return length_; }
    [[nodiscard]] unsigned char* Data() { return data_; }
    [[nodiscard]] const unsigned char* Data() const { return data_; }
    [[nodiscard]] std::uint32_t MaxLength() const { return max_length_; }
    [[nodiscard]] std::uint32_t Capacity() const { return capacity_; }
    [[nodiscard]] int PrefixWidth() const { return prefix_width_; }
    [[nodiscard]] bool IsView() const { return view_; }
    [[nodiscard]] bool Wipes() const { return wipe_; }
    // Encode and read the bytes alone; a read then takes the current length,
    // or the one given to ExpectLength.
    void SetNoPrefix(bool no_prefix) { no_prefix_ = no_prefix; }
    void SetWipe(bool wipe) { wipe_ = wipe; }

    // The length becomes n: growing past the capacity allocates
    // max(64, n + 16) bytes, growing past the maximum raises (511, 47) and a
    // refused allocation (511, 336), both leaving the vector unchanged. A
    // shrink keeps the buffer; 0 frees it. A wiping vector zeroes every
    // buffer it gives up.
    void Resize(std::uint32_t n);
    // The length the next no-prefix read takes (a header declared it), checked
    // against the maximum ((511, 47)) but not allocated.
    void ExpectLength(std::uint32_t n);
    // Resizes to count and copies the bytes; answers the source position after
    // them.
    const unsigned char* Assign(const unsigned char* bytes, std::uint32_t count);
    // The text without its terminator; null empties.
    void Assign(const char* text);
    // Takes the wipe flag when the other has it, then the other's bytes.
    void CopyFrom(const SslByteVector& other);
    [[nodiscard]] static bool Equals(const SslByteVector& a, const SslByteVector& b);
    // Copies min(count, length - offset) bytes in at offset; nothing when the
    // offset lies beyond the length. Answers the source position after the
    // bytes copied.
    const unsigned char* WriteAt(std::uint32_t offset, const unsigned char* bytes, std::uint32_t count);
    // Copies min(count, length - offset) bytes out and fills the rest of the
    // count with zeros; nothing when the offset lies beyond the length.
    unsigned char* ReadAt(std::uint32_t offset, unsigned char* destination, std::uint32_t count) const;
    // Writes n = min(count, length - offset) bytes at offset, taken from the
    // source at source_offset while it has bytes and zero after; answers n
    // (0 when an offset lies beyond its vector).
    std::uint32_t CopyRange(std::uint32_t offset, const SslByteVector& source, std::uint32_t source_offset,
                            std::uint32_t count);
    // The bytes without prefix; answers destination + length.
    unsigned char* CopyOut(unsigned char* destination) const;
    // Writes the byte over the whole capacity.
    void Fill(unsigned char byte);
    // The bytes of a followed by those of b.
    void Concat(const SslByteVector& a, const SslByteVector& b);
    void Append(const unsigned char* bytes, std::uint32_t count);
    void Append(const SslByteVector& other) { Append(other.data_, other.length_); }
    void Append(const char* text);
    // The prefix of the current length; answers the position after it.
    unsigned char* WritePrefix(unsigned char* output) const;
    // Makes the vector show memory it does not own (the owner sets the length
    // with Resize, which then allocates nothing); null ends a view, leaving
    // the vector empty.
    void SetView(unsigned char* memory);

    // The payload of the record from its read cursor; answers IsValid and
    // empties the vector when it is not. No record: (511, 80).
    bool LoadFromTaggedRecord(TaggedRecord* record, SslAlert* alert);
    // Appends the bytes to the record's payload; nothing without a record.
    void SaveToTaggedRecord(TaggedRecord* record) const;

    // The DER encoding of object by a libcrypto encoder (i2d_X509 and the
    // like): true with an empty vector when object or encoder is missing;
    // false and empty when the encoder fails or changes its mind about the
    // length.
    template <typename Object>
    bool EncodeWith(int (*encoder)(const Object*, unsigned char**), const Object* object) {
        Resize(0);
        if (!object || !encoder) return true;
        const int size = encoder(object, nullptr);
        if (size <= 0) return false;
        Resize(static_cast<std::uint32_t>(size));
        if (IsRaised() || length_ != static_cast<std::uint32_t>(size)) {
            Resize(0);
            return false;
        }
        unsigned char* out = data_;
        if (encoder(object, &out) != size) {
            Resize(0);
            return false;
        }
        return true;
    }
    // The bytes decoded by a libcrypto decoder (d2i_X509 and the like) into
    // target; null without bytes or decoder.
    template <typename Object>
    Object* DecodeWith(Object* (*decoder)(Object**, const unsigned char**, long), Object** target) const {
        if (!decoder || !length_) return nullptr;
        const unsigned char* in = data_;
        return decoder(target, &in, static_cast<long>(length_));
    }

protected:
    // maximum: the longest length (above kLargestMaximum: kLargestMaximum);
    // prefix_width: 1 to 4 bytes.
    SslByteVector(std::uint32_t maximum, int prefix_width, bool wipe);
    // A copy of the bytes and the wipe flag with the source's maximum and a
    // 4-byte prefix.
    SslByteVector(const SslByteVector& source);

private:
    // Makes room for n bytes in a buffer of new_capacity; false after raising
    // (511, 336).
    bool Reallocate(std::uint32_t new_capacity);
    void FreeBuffer();

    std::uint32_t length_ = 0;
    unsigned char* data_ = nullptr;
    bool view_ = false;
    bool no_prefix_ = false;
    bool wipe_ = false;
    std::uint32_t max_length_;
    // The length a read fills the vector to: the prefix read, or the length
    // known beforehand.
    std::uint32_t read_length_ = 0;
    bool expected_ = false;
    std::uint32_t capacity_ = 0;
    int prefix_width_;
    std::uint32_t prefix_scratch_ = 0;
};

// Opaque vectors by prefix width; the secret ones wipe their buffers.
class SslVector8 : public SslByteVector {
public:
    SslVector8() : SslByteVector(0xFF, 1, false) {}
};

class SslVector16 : public SslByteVector {
public:
    SslVector16() : SslByteVector(0xFFFF, 2, false) {}
};

class SslSecretVector16 : public SslByteVector {
public:
    SslSecretVector16() : SslByteVector(0xFFFF, 2, true) {}
};

class SslVector24 : public SslByteVector {
public:
    SslVector24() : SslByteVector(0xFFFFFF, 3, false) {}
};

class SslVector32 : public SslByteVector {
public:
    SslVector32() : SslByteVector(kLargestMaximum, 4, false) {}
    SslVector32(std::uint32_t maximum, int prefix_width) : SslByteVector(maximum, prefix_width, false) {}
    explicit SslVector32(const SslByteVector& source) : SslByteVector(source) {}
    SslVector32(const SslVector32& source) : SslByteVector(source) {}
};

class SslSecretVector32 : public SslByteVector {
public:
    SslSecretVector32() : SslByteVector(kLargestMaximum, 4, true) {}
};

}  // namespace velka
