/*
 * Serves a body from memory to the encoding base class, which pulls it in pieces through
 * ReadSource. SetData decides whether the bytes are owned, and owned_ then governs who frees them
 * and whether they survive Release. read_position_ is the one piece of reading state, and going
 * back to the start means setting it to zero.
 */
#include "url/upload/upload_string_element.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/allocation.h"

namespace velka {

namespace {

// Strings above this size read through a larger working buffer.
constexpr std::uint32_t kLargeString = 1000000;

}  // namespace

// Borrowed bytes are neither cleared nor freed, just let go. The element is left empty, so a
// second call does nothing.
void UploadStringElement::ForgetData() {
    if (owned_ && data_) {
        std::memset(data_, 0, length_);
        Deallocate(data_);
    }
    data_ = nullptr;
    length_ = 0;
    read_position_ = 0;
    owned_ = false;
}

void UploadStringElement::SetData(char* data, std::uint32_t length, UploadDataMode how, const char* content_type,
                                  const char* charset, TransferEncodingCode encoding,
                                  const char* const* header_names) {
    // The old bytes go first, so data must not point into a buffer this element owns.
    ForgetData();
    SetTransferEncoding(encoding, header_names);
    ThrowIfFailed(SetContentType(content_type));
    ThrowIfFailed(SetCharset(charset));
    owned_ = true;
    switch (how) {
        case UploadDataMode::kAdopt:
            data_ = data;
            length_ = length;
            break;
        case UploadDataMode::kWithHeaders: {
            if (!data) break;
            // A content type given by the caller takes precedence, so a type among the text's own
            // header lines is then excluded as well.
            const HeaderExclusion exclusion = content_type && *content_type ? HeaderExclusion::kTransportAndType
                                                                            : HeaderExclusion::kTransport;
            // A text without a complete header block is all body.
            std::size_t used = AddHeaders(data, length, false, exclusion);
            if (used > length) used = 0;
            // With 50 bytes of which 20 are headers, the copy below takes the remaining 30. If
            // headers use up everything, nothing is allocated and the body is empty.
            data += used;
            length -= static_cast<std::uint32_t>(used);
            [[fallthrough]];
        }
        case UploadDataMode::kCopy:
            if (length) {
                data_ = static_cast<char*>(AllocateOrThrow(length));
                std::memcpy(data_, data, length);
            }
            length_ = length;
            break;
        case UploadDataMode::kBorrow:
            data_ = data;
            length_ = length;
            owned_ = false;
            break;
    }
    // The minimum can only be raised, so a short string set later keeps the large buffer.
    if (length_ > kLargeString) SetMinimumBuffer(kLargeBuffer);
}

void UploadStringElement::Reset() {
    UploadEncodedElement::Reset();
    read_position_ = 0;
}

void UploadStringElement::Release() {
    UploadEncodedElement::Release();
    // Owned bytes stay for another sending; a borrowed buffer is forgotten, as the caller may free
    // it after this.
    if (owned_) return;
    data_ = nullptr;
    length_ = 0;
    read_position_ = 0;
}

std::uint32_t UploadStringElement::ReadSource(char* buffer, std::uint32_t size, bool& more) {
    more = false;
    if (!data_ || read_position_ >= length_) return 0;
    // A body of 10 bytes read with a size of 4 gives 4, 4 and 2 bytes, and more turns false with
    // the last piece.
    const std::uint32_t count = std::min(size, length_ - read_position_);
    std::memcpy(buffer, data_ + read_position_, count);
    read_position_ += count;
    more = read_position_ < length_;
    return count;
}

void UploadFormFieldElement::Init(const char* value, const char* content_type, const char* charset,
                                  TransferEncodingCode encoding, const char* const* header_names) {
    // The cast is harmless because kCopy just reads the value. A null value gives an empty body.
    SetData(const_cast<char*>(value), value ? static_cast<std::uint32_t>(std::strlen(value)) : 0,
            UploadDataMode::kCopy, content_type, charset, encoding, header_names);
}

}  // namespace velka
