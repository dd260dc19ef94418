#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_message_body.h"

namespace velka {

class TaggedRecord;

// A list behind a length prefix that counts bytes, not elements (the
// certificate chain, the authority names, the cipher suites). The list owns
// its elements; it reads the whole body behind the prefix first and then
// parses it into elements. Every element has the list as its error parent.
class SslRecordList : public SslMessageBody {
public:
    // Slots added beyond the count when the array grows.
    static constexpr std::uint32_t kSpareSlots = 32;

    ~SslRecordList() override;

    // Clears the list, its body and every element.
    void ClearError() override;
    // The prefix and the elements' encodings.
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] std::uint32_t Count() const { return count_; }
    [[nodiscard]] std::uint32_t SlotCount() const { return capacity_; }
    // Growing creates empty elements (a failure raises (511, 336) and keeps
    // the list as it was); shrinking deletes the surplus, and 0 frees the
    // array.
    void SetCount(std::uint32_t n);
    // The element, or null for an index not below the count.
    [[nodiscard]] SslLoadableRecord* GetAt(std::uint32_t index) const;
    [[nodiscard]] std::uint32_t GetElementsLength() const;
    // Writes at most count elements from the first index; answers the
    // position after them.
    unsigned char* WriteElements(std::uint32_t first, unsigned char* output, std::uint32_t count) const;
    unsigned char* WriteElements(unsigned char* output) const { return WriteElements(0, output, count_); }
    // The record's payload read as the list's encoding; answers IsValid, and
    // empties an invalid list.
    bool LoadFromTaggedRecord(TaggedRecord* record, SslAlert* alert);

protected:
    SslRecordList(int prefix_width, std::uint32_t max_length);

    // A new empty element, or null.
    [[nodiscard]] virtual SslLoadableRecord* CreateElement() const = 0;
    // The typed lists' own validity rule, after the shared checks.
    [[nodiscard]] virtual bool IsValidContent(SslAlert* /*alert*/) const { return true; }

    // The element of a typed list: the element at the index, or beyond the
    // count the shared empty element of the class, emptied at every such
    // call, so that callers never meet null.
    template <typename Element, typename Empty>
    Element* TypedAt(std::uint32_t index, Empty empty) const {
        if (index < count_) return static_cast<Element*>(elements_[index]);
        static Element shared;
        empty(shared);
        return &shared;
    }

private:
    int prefix_width_;
    std::uint32_t max_length_;
    std::uint32_t count_ = 0;
    SslLoadableRecord** elements_ = nullptr;
    std::uint32_t capacity_ = 0;
    // The bytes behind the prefix while the list is read.
    SslVector32 body_;
    std::uint32_t prefix_value_ = 0;
    std::uint32_t prefix_scratch_ = 0;
};

// The certificate list: 3-byte prefix over vectors of 3-byte prefix, each
// holding at least one byte.
class SslVector24List : public SslRecordList {
public:
    SslVector24List() : SslRecordList(3, 0xFFFFFF) {}

    [[nodiscard]] SslVector24* At(std::uint32_t index);
    [[nodiscard]] const SslVector24* At(std::uint32_t index) const;
    void CopyFrom(const SslVector24List& other);
    // One element, a copy of the vector.
    void SetSingle(const SslByteVector& vector);

protected:
    [[nodiscard]] SslLoadableRecord* CreateElement() const override;
    [[nodiscard]] bool IsValidContent(SslAlert* alert) const override;
};

// Distinguished names and fingerprints: 2-byte prefix over vectors of 2-byte
// prefix.
class SslVector16List : public SslRecordList {
public:
    SslVector16List() : SslRecordList(2, 0xFFFF) {}

    [[nodiscard]] SslVector16* At(std::uint32_t index);
    void CopyFrom(const SslVector16List& other);

protected:
    [[nodiscard]] SslLoadableRecord* CreateElement() const override;
};

class SslCipherSuiteCode;
class Ssl2CipherKind;

// Cipher-suite codes behind a 2-byte prefix; at least one code.
class SslCipherSuiteList : public SslRecordList {
public:
    SslCipherSuiteList() : SslRecordList(2, 0xFFFF) {}

    // The index is taken modulo 65536.
    [[nodiscard]] SslCipherSuiteCode* At(std::uint32_t index);
    void CopyFrom(const SslCipherSuiteList& other);
    [[nodiscard]] bool Contains(const SslCipherSuiteCode& code) const;
    // The destination receives the source's codes that the allowed list
    // contains, in the source's order or, with reverse, the opposite one.
    static void Filter(SslCipherSuiteList& destination, const SslCipherSuiteList& source,
                       const SslCipherSuiteList& allowed, bool reverse);

protected:
    [[nodiscard]] SslLoadableRecord* CreateElement() const override;
    [[nodiscard]] bool IsValidContent(SslAlert* alert) const override;
};

// SSL 2.0 cipher kinds (3 bytes each) behind a 2-byte prefix: the enabled
// and offered SSL 2.0 kinds of the security settings.
class Ssl2CipherKindList : public SslRecordList {
public:
    Ssl2CipherKindList() : SslRecordList(2, 0xFFFF) {}

    [[nodiscard]] Ssl2CipherKind* At(std::uint32_t index);
    void CopyFrom(const Ssl2CipherKindList& other);
    [[nodiscard]] bool Contains(const Ssl2CipherKind& kind) const;
    // One more kind at the end; false after raising (511, 336).
    bool Append(const Ssl2CipherKind& kind);
    // As SslCipherSuiteList::Filter.
    static void Filter(Ssl2CipherKindList& destination, const Ssl2CipherKindList& source,
                       const Ssl2CipherKindList& allowed, bool reverse);
    // Copies count kinds of the source from source_index to destination
    // places from destination_index on, within the destination's count;
    // places the source cannot fill become (0, 0, 0). Nothing when an index
    // lies at or beyond its list's count.
    void CopyRange(std::uint32_t destination_index, const Ssl2CipherKindList& source, std::uint32_t source_index,
                   std::uint32_t count);

protected:
    [[nodiscard]] SslLoadableRecord* CreateElement() const override;
};

}  // namespace velka
