/*
 * Reads, writes and checks the 5-byte record header of SSL 3.0 and TLS, and handles the block
 * padding. ReadHeader collects the header across calls, takes type, version and length from it,
 * and then announces the body length. IsValid later judges the whole record, including one whose
 * header never became complete.
 */
#include "security/protocol/ssl3_record.h"

#include <cstring>

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

const unsigned char* Ssl3Record::ReadHeader(const unsigned char* input, std::uint32_t& remaining) {
    input = ReadBytesField(input, remaining, header_, header_read_, kHeaderLength);
    if (header_read_ < kHeaderLength) return input;
    const int type = header_[0];
    // A type outside the known range is mapped to kSslContentUnknown and raises no error here; the
    // version is also stored unchecked.
    SetContentType(type >= kSslContentChangeCipherSpec && type <= kSslContentApplicationData ? type
                                                                                             : kSslContentUnknown);
    SetVersion(SslProtocolVersion(header_[1], header_[2]));
    const std::uint32_t length = (std::uint32_t{header_[3]} << 8) | header_[4];
    header_done_ = true;
    // The length is tested before ExpectLength, so a header that claims too much never sets up a
    // body of that size.
    if (length > max_fragment_) {
        Raise(kSslClassFatal, kSslIllegalParameter);
        return input;
    }
    ExpectLength(length);
    return input;
}

unsigned char* Ssl3Record::WriteHeader(unsigned char* output, std::uint32_t fragment_length) const {
    output = WriteUint8(output, static_cast<std::uint32_t>(GetContentType()) & 0xFF);
    output = WriteUint8(output, GetVersion().Major());
    output = WriteUint8(output, GetVersion().Minor());
    // A fragment length of 300 is written as 01 2C, high byte first, matching what ReadHeader puts
    // together.
    return WriteUint16(output, fragment_length);
}

bool Ssl3Record::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    // An error raised earlier is reported first, so the alert carries its own class and code and
    // not those of a later check.
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    if (header_started_ && !header_done_) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    if (!SslByteVector::IsValid(alert)) return false;
    if (Length() > max_fragment_) {
        if (alert) alert->Set(kSslClassFatal, kSslIllegalParameter);
        return false;
    }
    return true;
}

SslRecord* Ssl3Record::CreateProtectedRecord() const {
    return NewOrNull<Ssl3ProtectedRecord>();
}

SslRecord* Ssl3Record::CreatePlaintextRecord() const {
    return NewOrNull<Ssl3Record>();
}

std::uint32_t Ssl3Record::FillPadding(std::uint32_t length, std::uint32_t block_size, unsigned char* buffer) {
    // Padding can't be empty, because the last byte has to hold the count; data that already fills
    // its blocks gets a whole extra block. The buffer needs room for that.
    if (length == 0) length = block_size;
    // Each padding byte holds the length minus one: 8 bytes of padding are eight bytes of value 7,
    // and GetPaddingLength turns the last 7 back into 8.
    std::memset(buffer, static_cast<int>(length - 1), length);
    return length;
}

std::uint32_t Ssl3Record::GetPaddingLength() const {
    // The last byte gives a result from 1 to 256, whatever the record's length; an empty record
    // has no last byte and gives 0.
    return Length() == 0 ? 0 : std::uint32_t{Data()[Length() - 1]} + 1;
}

}  // namespace velka
