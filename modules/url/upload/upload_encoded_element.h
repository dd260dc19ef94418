#pragma once

#include <cstdint>

#include "url/upload/upload_element.h"

namespace velka {

// An element whose body comes from a source (bytes, a URL's content, the
// parts of a multipart) and is written in a Content-Transfer-Encoding:
// the bytes as they are, lines with CR LF ends (7bit, 8bit),
// quoted-printable or Base64. The source is read through a working buffer
// that is overwritten with zeros before it is freed.
class UploadEncodedElement : public UploadElement {
public:
    UploadEncodedElement() = default;
    ~UploadEncodedElement() override { FreeBuffer(); }

    std::uint64_t GetLength() override { return GetHeadersLength() + body_length_; }
    char* Write(char* out, std::uint32_t& room, bool& done) override;
    std::uint32_t PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) override;
    void Reset() override;
    void Release() override { FreeBuffer(); }

    // The encoding asked for; with header names, empty headers of those
    // names are made in that order where none exists, so that later values
    // keep this order.
    void SetTransferEncoding(TransferEncodingCode code, const char* const* header_names = nullptr);
    // The working buffer of a large body.
    static constexpr std::uint32_t kLargeBuffer = 131072;
    // The working buffer takes at least this many bytes.
    void SetMinimumBuffer(std::uint32_t bytes) {
        if (bytes > minimum_buffer_) minimum_buffer_ = bytes;
    }
    // The encoding chosen by the last preparation (asked for before one).
    TransferEncodingCode Encoding() const { return encoding_; }
    // The body's length on the wire, known after preparation.
    std::uint64_t BodyLength() const { return body_length_; }

protected:
    // Reads up to size bytes of the source; more is set while bytes remain.
    virtual std::uint32_t ReadSource(char* buffer, std::uint32_t size, bool& more) = 0;
    virtual std::uint64_t GetSourceLength() = 0;
    virtual void RewindSource() {}
    // Whether the preparation may read the source to choose its encoding
    // and look for boundaries in it.
    virtual bool CanScanSource() const { return true; }

private:
    struct ScanCounts;

    // Makes the buffer at least as large as wanted for a source of size
    // hint (0: unknown), keeping its unread bytes. Throws -2.
    void EnsureBuffer(std::uint64_t hint);
    void FreeBuffer();
    void RestartBody();
    // Reads the whole source to learn how to encode it and to look for the
    // base boundary; throws the collision status when it is found.
    void ScanSource(UploadBoundaryList* boundaries, UploadMode mode, bool check_boundary, bool scan,
                    std::uint64_t total, ScanCounts& counts);
    std::uint64_t MeasureBody(std::uint64_t total);
    // Encodes what the buffer holds (and reads more) into out.
    char* WriteBody(char* out, std::uint32_t& room, bool& done);
    char* EncodeLines(char* out, std::uint32_t& room);
    char* EncodeQuotedPrintable(char* out, std::uint32_t& room);
    char* EncodeBase64(char* out, std::uint32_t& room);
    // The length of a line end at the read position: 0 when it is a CR
    // whose LF may still come, else 1 or 2.
    std::uint32_t LineEndLength() const;

    char* buffer_ = nullptr;
    std::uint32_t filled_ = 0;
    std::uint32_t minimum_buffer_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t capacity_ = 0;
    bool source_exhausted_ = false;
    TransferEncodingCode requested_ = TransferEncodingCode::kAutomatic;
    TransferEncodingCode encoding_ = TransferEncodingCode::kAutomatic;
    std::uint64_t body_length_ = 0;
    std::uint32_t line_length_ = 0;
};

}  // namespace velka
