/*
 * Gives records their default read, write and validity behaviour. With a fixed buffer, ReadFrom
 * fills it across as many calls as the input needs, counting in bytes_read_, and calls OnLoaded
 * once it is full. Without a buffer, the base read consumes nothing and completeness depends on
 * read_state_, which derived classes drive.
 */
#include "security/objects/ssl_loadable_record.h"

#include <cstring>

#include "core/allocation.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

const unsigned char* SslLoadableRecord::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (!fixed_buffer_) return input;
    // A complete record starts a new read, even without input.
    if (bytes_read_ >= fixed_length_) bytes_read_ = 0;
    // A 32-byte record fed 20 bytes stops with bytes_read_ at 20; the next 12 bring it to 32 and
    // trigger OnLoaded.
    input = ReadBytesField(input, remaining, fixed_buffer_, bytes_read_, fixed_length_);
    if (bytes_read_ >= fixed_length_) OnLoaded();
    return input;
}

unsigned char* SslLoadableRecord::WriteTo(unsigned char* output) const {
    if (fixed_buffer_ && fixed_length_) std::memcpy(output, fixed_buffer_, fixed_length_);
    return output + fixed_length_;
}

bool SslLoadableRecord::IsComplete() const {
    if (fixed_buffer_) return bytes_read_ >= fixed_length_;
    return read_state_ == 0;
}

bool SslLoadableRecord::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    return IsComplete();
}

unsigned char* SslLoadableRecord::WriteToNewBuffer(std::uint32_t& length) const {
    const std::uint32_t size = GetLength();
    // An empty encoding still asks for one byte, so that a null result means only a failed
    // allocation.
    auto* buffer = static_cast<unsigned char*>(AllocateOrNull(size ? size : 1));
    if (!buffer) {
        length = 0;
        return nullptr;
    }
    length = static_cast<std::uint32_t>(WriteTo(buffer) - buffer);
    return buffer;
}

}  // namespace velka
