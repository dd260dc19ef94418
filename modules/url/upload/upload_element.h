#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "netbase/headers/outgoing_header_list.h"
#include "url/records/url_allocated.h"

namespace velka {

class UploadBoundaryList;

// The Content-Transfer-Encoding of a body: asked for when the element is
// built, chosen when it is prepared.
enum class TransferEncodingCode {
    kNone = 0,       // no header; the bytes as they are
    kAutomatic = 1,  // decided by the preparation
    kQuotedPrintable = 2,
    kBase64 = 3,
    kSevenBit = 4,
    kEightBit = 5,
    kBinary = 6,
};

// Where a body goes: an HTTP body is eight-bit clean and gets no automatic
// encoding; mail bodies get MIME-Version and an encoding per part.
enum class UploadMode {
    kHttp = 0,
    kSevenBitMail = 2,
    kEightBitMail = 3,
};

// A request body (of a POST or PUT, or of a mail built from a form), or one
// part of a multipart body: its own MIME header lines and a body source.
// It knows its total length before sending starts and writes itself
// piecewise into whatever room the sender offers. The URL record keeps the
// body of its next request as one of these; form submission builds them
// and the HTTP request sends them. Parts are listed in their multipart and
// deleted with it.
//
// Building and preparing throw -2 when memory runs out; the setters answer
// their status instead.
class UploadElement : public ListLink, public UrlAllocated {
public:
    UploadElement() = default;
    // Leaves the list it is in.
    ~UploadElement() override { Unlink(); }

    // The header block with its empty line and the body.
    virtual std::uint64_t GetLength() { return GetHeadersLength(); }
    // Writes what fits of the element at out, lowering room by it; done
    // when the element is complete. Answers the position after the bytes.
    virtual char* Write(char* out, std::uint32_t& room, bool& done);
    // Write into a block of room bytes; answers the bytes written.
    std::uint32_t WriteSome(char* out, std::uint32_t room, bool& done);
    // Chooses encodings and lengths for sending (see the .cpp). Answers the
    // length of the header block + 1.
    virtual std::uint32_t PrepareBody(UploadBoundaryList* boundaries, UploadMode mode);
    // Prepares the element as a whole body once before it is sent: MIME
    // version for mail, the boundaries of every multipart in it (chosen
    // anew until no scanned content holds one), every part's encoding and
    // length. 0, or the failure status.
    [[nodiscard]] int PrepareUpload(UploadMode mode);
    // Back to the start, to be written again with the same bytes.
    virtual void Reset() { headers_written_ = false; }
    // Frees working memory between uses.
    virtual void Release() {}

    // The Content-Type value, unless the header has one already.
    [[nodiscard]] int SetContentType(const char* text);
    // The charset parameter of Content-Type.
    [[nodiscard]] int SetCharset(const char* text);
    // The Content-Disposition value (an empty text changes nothing) and its
    // parameters (an empty name changes nothing; the value replaces an
    // earlier one of the name).
    [[nodiscard]] int SetContentDisposition(const char* text);
    [[nodiscard]] int SetDispositionParameter(const char* name, const char* value, bool quote);
    // Takes over the header lines at the start of a text (see
    // OutgoingHeaderList::ParseHeaderBlock); answers the bytes used.
    std::size_t AddHeaders(const char* text, std::size_t length, bool complete, HeaderExclusion exclusion,
                           const KeywordRow* extra_names = nullptr, int extra_count = 0);

    // Files in the element, and those whose reading has ended, for the
    // upload progress.
    virtual int CountFileParts() const { return 0; }
    virtual int CountFilePartsStarted() const { return 0; }
    virtual bool IsMultipart() const { return false; }

    // The header lines and the empty line after them.
    std::uint32_t GetHeadersLength() const { return static_cast<std::uint32_t>(headers_.GetLength() + 2); }
    // Writes the header lines and the empty line when they fit in room with
    // at least a byte to spare (done set; nothing more when written before);
    // otherwise nothing, done clear.
    char* WriteHeaders(char* out, std::uint32_t& room, bool& done);

    OutgoingHeaderList& Headers() { return headers_; }
    const char* ContentType() const { return content_type_.Text(); }
    const char* Charset() const { return charset_.Text(); }
    UploadElement* NextPart() const { return static_cast<UploadElement*>(Next()); }

protected:
    OutgoingHeaderList headers_;
    bool headers_written_ = false;
    ByteText content_type_;
    ByteText charset_;
};

}  // namespace velka
