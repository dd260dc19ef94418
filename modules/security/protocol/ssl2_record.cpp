/*
 * Reads and writes the two header forms of an SSL 2.0 record and picks the form a record needs.
 * SetForm is where padding or an escape forces the 3-byte form, and both FillPadding and the
 * record factories go through it. FillPadding therefore has to run before WriteHeader, which
 * relies on the form and count it stored.
 */
#include "security/protocol/ssl2_record.h"

#include <cstring>

#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

constexpr std::uint32_t kTwoByteLimit = 0x7FFF;
constexpr std::uint32_t kThreeByteLimit = 0x3FFF;

}  // namespace

Ssl2Record::Ssl2Record() : SslRecord(true) {
    // The base setters are called by qualified name because this class overrides both to do
    // nothing.
    SslRecord::SetContentType(kSslContentSsl2Message);
    SslRecord::SetVersion(SslProtocolVersion(2, 0));
}

void Ssl2Record::SetForm(bool three_byte, bool escape, std::uint32_t padding_count) {
    three_byte_ = three_byte || escape || padding_count != 0;
    escape_ = escape;
    padding_count_ = padding_count & 0xFF;
}

const unsigned char* Ssl2Record::ReadHeader(const unsigned char* input, std::uint32_t& remaining) {
    // header_read_ keeps its value between calls, so a header split over several inputs resumes
    // where it stopped. Two bytes come first because the top bit decides whether a third belongs
    // to the header or is already data.
    if (header_read_ < 2) input = ReadBytesField(input, remaining, header_, header_read_, 2);
    if (header_read_ < 2) return input;
    const std::uint32_t word = (std::uint32_t{header_[0]} << 8) | header_[1];
    if (word & 0x8000) {
        SetForm(false, false, 0);
        header_done_ = true;
        ExpectLength(word & kTwoByteLimit);
        return input;
    }
    input = ReadBytesField(input, remaining, header_, header_read_, 3);
    if (header_read_ < 3) return input;
    three_byte_ = true;
    escape_ = (word & 0x4000) != 0;
    padding_count_ = header_[2];
    header_done_ = true;
    ExpectLength(word & kThreeByteLimit);
    return input;
}

unsigned char* Ssl2Record::WriteHeader(unsigned char* output, std::uint32_t fragment_length) const {
    if (three_byte_) {
        if (fragment_length > kThreeByteLimit) return output;
        // A length of 300 (0x012C) with 4 bytes of padding gives 01 2C 04, or 41 2C 04 when
        // escaped; the 2-byte form without padding gives 81 2C.
        output = WriteUint16(output, fragment_length | (escape_ ? 0x4000u : 0u));
        return WriteUint8(output, padding_count_);
    }
    if (fragment_length > kTwoByteLimit) return output;
    return WriteUint16(output, fragment_length | 0x8000u);
}

SslRecord* Ssl2Record::CreateProtectedRecord() const {
    auto* record = NewOrNull<Ssl2Record>();
    // The count starts at 0 because FillPadding sets it once the padding of the protected record
    // is known.
    if (record) record->SetForm(three_byte_ || escape_, escape_, 0);
    return record;
}

SslRecord* Ssl2Record::CreatePlaintextRecord() const {
    auto* record = NewOrNull<Ssl2Record>();
    if (record) record->SetForm(three_byte_, escape_, padding_count_);
    return record;
}

std::uint32_t Ssl2Record::FillPadding(std::uint32_t length, std::uint32_t /*block_size*/, unsigned char* buffer) {
    SetForm(three_byte_, escape_, length);
    if (three_byte_) std::memset(buffer, static_cast<int>(length), length);
    return length;
}

}  // namespace velka
