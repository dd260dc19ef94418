#pragma once

namespace velka {

class UrlHandle;

// Where a MIME decoder lists the part and attachment URLs it creates, so
// that they stay alive while the message is shown: the URL layer's MIME
// stores. A URL listed twice keeps one entry whose shown mark is updated;
// hidden entries are kept alive but not offered as parts.
class MimePartRegistry {
public:
    virtual void AddPartUrl(const UrlHandle& url, bool shown, bool hidden) = 0;

protected:
    ~MimePartRegistry() = default;
};

// The decoder of one MIME message (mail, news or MHTML) as the URL layer's
// MIME stores drive it. The network layer implements it.
class MimeMessageDecoder {
public:
    virtual ~MimeMessageDecoder() = default;

    // The next received bytes; ignored once finished.
    virtual void AppendData(const char* bytes, unsigned length) = 0;
    // The message has ended: what is left is decoded.
    virtual void FinishDecoding() = 0;
    // Writes the part of the display document that has become ready into
    // the document URL; the registry (may be null) keeps the part URLs.
    // Throws a failure status of the document's start (the caller goes on).
    virtual void WriteDisplayDocument(const UrlHandle& document, MimePartRegistry* registry) = 0;
    // Instead of a display document: every part URL is listed as shown.
    virtual void AddPartUrlsToStore(MimePartRegistry* registry) = 0;
    // The no-store mark of the message's load: every part URL gets it.
    virtual void SetNoStore(bool on) = 0;
    // 1 when multipart/alternative shows plain text rather than HTML.
    virtual void SetPreferPlainText(int prefer) = 0;
    // The URL against which Content-Location and file names resolve, when
    // the decoder has none yet.
    virtual void SetDefaultBaseUrl(const UrlHandle& url) = 0;
    // True once the whole message was decoded and written.
    virtual bool IsDone() const = 0;
};

// Makes the root decoder of a message whose part URLs use the attachment
// URL type (newsatt, snewsatt or attachment); null when out of memory.
using MimeDecoderMaker = MimeMessageDecoder* (*)(int attachment_url_type);

// The registered maker: the network layer sets it at start-up; while it
// is null MIME documents are not decoded (their load fails).
inline MimeDecoderMaker GlobalMimeDecoderMaker = nullptr;

}  // namespace velka
