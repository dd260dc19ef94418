#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "netbase/headers/received_header_list.h"
#include "url/loading/mime_decoding.h"
#include "url/records/url_handle.h"

namespace velka {

class ContentReader;
class HeaderParameterList;

// The class of a Content-Type value.
enum class MimeContentClass : int {
    kUnknown = 0,
    kAlternative = 1,
    kMultipart = 2,
    kMime = 3,
    kPlainText = 4,
    kHtml = 5,
    kOtherText = 6,
    kAudio = 7,
    kVideo = 8,
    kOtherImage = 9,
    kExternalBody = 10,
    kMessage = 11,
    kOctetStream = 12,
    kXml = 13,
    kGif = 14,
    kJpeg = 15,
    kPng = 16,
    kBmp = 17,
    kTnef = 18,
    kRelated = 23,
    kPgp = 24,
};

// The class of a type/subtype text (without parameters), case ignored.
MimeContentClass ClassifyMimeType(const char* type, std::size_t length);

// The decoder's 8-bit text as 16-bit units, one a byte.
[[nodiscard]] std::u16string Widened(const std::string& text);

// An identifier in angle brackets after optional white space (at most 1000
// characters), as Content-ID and the start parameter give it.
bool TakeAngleIdentifier(const char* value, std::string& out);

// The Content-Transfer-Encoding of a body.
enum class TransferEncoding : int {
    kNone = 1,
    k7Bit = 2,
    k8Bit = 3,
    kBinary = 4,
    kQuotedPrintable = 5,
    kBase64 = 6,
    kUuencode = 7,
};

// One MIME entity of a mail message, news article or MHTML document, and
// the decoder of its bytes. The root decodes the whole message; a child is
// made for every part of a multipart, for a nested message, for an
// uuencoded file found in a text and for every file inside a TNEF
// attachment. A decoder buffers what it receives, finds the end of its
// header block, evaluates its headers, undoes the transfer encoding and
// hands the body to a child or to the part URL that stores the part's
// content, where the display document and the references of HTML parts
// find it. Malformed input only sets the decoding-error mark, which the
// display shows; time, memory and nesting stay bounded. Main thread only.
class MimeDecoder : public MimeMessageDecoder {
public:
    // State flags.
    static constexpr std::uint32_t kHeadersParsed = 1u << 0;
    static constexpr std::uint32_t kFinished = 1u << 1;
    static constexpr std::uint32_t kDecodeError = 1u << 2;
    static constexpr std::uint32_t kPartialLine = 1u << 3;
    static constexpr std::uint32_t kInBoundaryLine = 1u << 4;
    static constexpr std::uint32_t kMultipartBody = 1u << 5;
    static constexpr std::uint32_t kExpectPartHeaders = 1u << 6;
    static constexpr std::uint32_t kPreamble = 1u << 7;
    static constexpr std::uint32_t kEpilogue = 1u << 8;
    static constexpr std::uint32_t kLearnBoundary = 1u << 9;
    static constexpr std::uint32_t kUuBeginSeen = 1u << 10;
    static constexpr std::uint32_t kUuEndSeen = 1u << 11;
    static constexpr std::uint32_t kShownInline = 1u << 12;
    static constexpr std::uint32_t kWritesOwnStart = 1u << 13;
    static constexpr std::uint32_t kStartWritten = 1u << 14;
    static constexpr std::uint32_t kAttachment = 1u << 15;
    static constexpr std::uint32_t kWritten = 1u << 16;
    static constexpr std::uint32_t kExternalUrl = 1u << 17;
    static constexpr std::uint32_t kContainer = 1u << 18;
    static constexpr std::uint32_t kNoStore = 1u << 19;
    static constexpr std::uint32_t kOwnLocation = 1u << 20;

    // The longest multipart boundary.
    static constexpr int kMaxBoundary = 70;
    // A line of a multipart body that waits for its end at most this long.
    static constexpr std::size_t kMaxWaitingLine = 1024;
    // Multiparts and messages nested deeper are kept as opaque parts.
    static constexpr int kMaxNesting = 64;
    // Attachment URL types.
    static constexpr int kNewsAttachments = 15;
    static constexpr int kSecureNewsAttachments = 16;
    static constexpr int kAttachments = 17;

    explicit MimeDecoder(int attachment_url_type);
    ~MimeDecoder() override;
    MimeDecoder(const MimeDecoder&) = delete;
    MimeDecoder& operator=(const MimeDecoder&) = delete;

    // The root decoder, as the URL layer's maker; null when out of memory.
    static MimeMessageDecoder* MakeRoot(int attachment_url_type);

    // MimeMessageDecoder.
    void AppendData(const char* bytes, unsigned length) override;
    void FinishDecoding() override;
    void WriteDisplayDocument(const UrlHandle& document, MimePartRegistry* registry) override;
    void AddPartUrlsToStore(MimePartRegistry* registry) override;
    void SetNoStore(bool on) override;
    void SetPreferPlainText(int prefer) override { prefer_plain_text_ = prefer; }
    void SetDefaultBaseUrl(const UrlHandle& url) override;
    bool IsDone() const override { return HasFlags(kFinished) && HasFlags(kWritten); }

    // Every part and alias URL of the tree, not shown.
    void AddAllPartUrls(MimePartRegistry* registry);
    // The decoding-error mark of this decoder or a descendant.
    bool HasErrors() const;

    // What tests and the display writer read.
    std::uint32_t Flags() const { return state_; }
    bool HasFlags(std::uint32_t bits) const { return (state_ & bits) != 0; }
    MimeContentClass ContentClass() const { return content_class_; }
    TransferEncoding Encoding() const { return transfer_encoding_; }
    const ReceivedHeaderList& Headers() const { return headers_; }
    const std::u16string& Name() const { return name_; }
    const std::u16string& FileName() const { return file_name_; }
    const std::string& Boundary() const { return boundary_; }
    const UrlHandle& PartUrl() const { return part_url_; }
    const UrlHandle& CidUrl() const { return cid_url_; }
    const UrlHandle& LocationAlias() const { return location_alias_; }
    const UrlHandle& NameAlias() const { return name_alias_; }
    const UrlHandle& BaseUrl() const { return base_url_; }
    const UrlHandle& StartUrl() const { return start_url_; }
    std::size_t ChildCount() const { return children_.size(); }
    MimeDecoder* Child(std::size_t index) const { return children_[index].get(); }

    // The shared counter that numbers generated part URLs.
    static unsigned NextPartNumber();

protected:
    void SetFlags(std::uint32_t bits, bool on) { state_ = on ? state_ | bits : state_ & ~bits; }

    // Decoded body bytes: to the current child (multipart, nested message,
    // an uuencoded file) or to the leaf handler; no bytes flush what is
    // pending.
    virtual void ProcessBodyData(const char* bytes, std::size_t length);
    // Called at the end of FinishDecoding.
    virtual void OnFinished() {}
    // 1 when this decoder is itself the TNEF decoder of the class.
    virtual bool IsTnefDecoder(MimeContentClass content_class) const {
        (void)content_class;
        return false;
    }

    // Children.
    // A child for a part whose header block was parsed: it becomes the
    // current child.
    void StartChildPart(ReceivedHeaderList& headers);
    // A child without headers (a nested message, an uuencoded file, a file
    // of a TNEF stream) given the bytes (a header block of its own may lead
    // them).
    void StartPlainChild(const char* bytes, std::size_t length);
    void FeedChild(const char* bytes, std::size_t length);
    // Finishes and forgets the current child.
    void FinishCurrentChild();

    // Leaf bodies: text/plain is searched for uuencoded files; other parts
    // are stored.
    void ProcessLeafData(const char* bytes, std::size_t length);
    void StoreLeafData(const char* bytes, std::size_t length);
    // Marks the decoder broken: finished with the decoding error.
    void Fail();

    std::string pending_;
    int depth_ = 0;

private:
    // The display markup (see mime_display_writer.cpp).
    static void WriteText(const UrlHandle& document, std::u16string_view text);
    static void WriteEscaped(const UrlHandle& document, std::u16string_view text);
    void WriteDocumentStart(const UrlHandle& document, int style_pref);
    void WriteHeaders(const UrlHandle& document, MimePartRegistry* registry, bool message_document);
    void WriteDocumentTail(const UrlHandle& document, MimePartRegistry* registry);
    static void WriteDocumentEnd(const UrlHandle& document);
    void WritePart(const UrlHandle& document, MimePartRegistry* registry);
    void WriteTextPart(const UrlHandle& document, bool quote_levels);
    void WriteTextLines(const UrlHandle& document, const std::u16string& text, bool quote_levels);
    void WriteInlinePart(const UrlHandle& document);
    void WriteNestedMessage(const UrlHandle& document, MimePartRegistry* registry);
    void WriteExternalBody(const UrlHandle& document, MimePartRegistry* registry);
    void WriteMultipart(const UrlHandle& document, MimePartRegistry* registry);
    void WriteChild(MimeDecoder* child, const UrlHandle& document, MimePartRegistry* registry);
    bool HasAttachments() const;
    void WriteAttachmentItems(const UrlHandle& document, MimePartRegistry* registry);

    void ProcessBuffer(bool final);
    // Step 1: the header block from offset; answers the bytes consumed, 0
    // while it waits.
    std::size_t ProcessHeaderBlock(std::size_t offset, bool final);
    std::size_t ProcessMultipartBody(std::size_t offset, bool final);
    std::size_t ProcessLeafBody(std::size_t offset, bool final);
    void ProcessHeaders();
    void ProcessContentType(const char* value);
    void ProcessExternalBody(const HeaderParameterList& parameters);
    void ProcessDisposition(const char* value);
    void ProcessContentLocation(const char* value);
    // A parameter value decoded for display: the extended form from its
    // charset, any other through the header-value decoder.
    std::u16string DecodeParameter(const HeaderParameterList& parameters, const char* name, bool& extended) const;
    // Feeds the data gathered by the multipart scanner to the current child.
    void FlushPartData();
    // A boundary line at the offset (the line's length without its end).
    bool IsBoundaryLine(const char* line, std::size_t length, bool line_complete) const;

    std::size_t DecodeQuotedPrintable(std::size_t offset, bool final);
    std::size_t DecodeBase64Body(std::size_t offset, bool final);
    std::size_t DecodeUuencodedBody(std::size_t offset, bool final);

    // Part URLs.
    UrlHandle CreatePartUrl(const char* extension);
    std::u16string PartFileName(unsigned number, const char* extension) const;
    void MakeAliasUrls();
    void SetPartMimeType(UrlRecord* record);
    void RegisterAliases(MimePartRegistry* registry);

    const char* HeaderValue(const char* name) const;
    MimeDecoder* NewChild();

    std::uint32_t state_ = 0;
    ReceivedHeaderList headers_;
    TransferEncoding transfer_encoding_ = TransferEncoding::kNone;
    MimeContentClass content_class_ = MimeContentClass::kUnknown;
    std::u16string name_;
    std::u16string file_name_;
    std::string header_charset_;
    std::string boundary_;
    int attachment_url_type_;
    MimeDecoder* current_child_ = nullptr;
    std::vector<std::unique_ptr<MimeDecoder>> children_;
    UrlHandle part_url_;
    UrlHandle start_url_;
    std::string input_;
    // Where the search for the end of a header block goes on.
    std::size_t header_scan_ = 0;
    bool header_mid_line_ = false;
    // Multipart: the line end held back before the next line is known, and
    // the part data gathered in one pass.
    std::string held_line_end_;
    std::string part_data_;
    // The output of the Base64 decoder, kept between blocks.
    std::string decoded_;
    // Uuencoded text part: a file is being read by the current child.
    bool in_uu_file_ = false;
    bool header_announced_ = false;
    UrlHandle location_alias_;
    UrlHandle name_alias_;
    UrlHandle cid_url_;
    UrlHandle base_url_;
    int prefer_plain_text_ = 1;

    // The display writer's state of this part.
    std::size_t writer_cursor_ = 0;
    std::unique_ptr<ContentReader> text_reader_;
    int quote_level_ = 0;
    bool soft_break_ = false;
    bool paragraph_start_ = false;
    bool in_signature_ = false;
    bool flowed_ = false;
    bool delete_space_ = false;
    bool text_started_ = false;
    bool document_ended_ = false;
    std::u16string text_pending_;
};

}  // namespace velka
