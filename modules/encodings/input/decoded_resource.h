#pragma once

namespace velka {

// What the decoder choice asks of a loaded resource (a page, a frame, a
// style sheet, a script): its content type and the charsets that its URL
// record, its load state, its window and the element that requested it
// know. The URL subsystem's content readers implement it.
class DecodedResource {
public:
    // Content-type codes read as text.
    static constexpr int kHtml = 0;
    static constexpr int kXml = 1;
    static constexpr int kWml = 4;
    static constexpr int kPlainText = 8;
    static constexpr int kScript = 30;
    static constexpr int kCss = 33;
    static constexpr int kTextType34 = 34;
    static constexpr int kTextType38 = 38;

    virtual ~DecodedResource() = default;

    virtual int ContentType() const = 0;
    // True for pages the program writes itself, which no setting forces.
    virtual bool IsWrittenBySystem() const = 0;
    // The forced-encoding setting of the window the resource is shown in
    // ("" when it forces nothing), or null without a window.
    virtual const char* WindowEncodingSetting() const = 0;
    // Whether the window is of a type that takes a forced encoding.
    virtual bool WindowTakesForcedEncoding() const = 0;
    // The charset stored for the URL (from the HTTP header or an earlier
    // decision), and the forced-encoding setting it was stored under; null
    // for none.
    virtual const char* StoredCharset() const = 0;
    virtual const char* StoredCharsetMarker() const = 0;
    // Store a charset or a marker in the load state (copied); null clears.
    virtual void SetCharset(const char* name) = 0;
    virtual void SetCharsetMarker(const char* marker) = 0;
    // The charset the requesting element named, or null.
    virtual const char* RequestedCharset() const = 0;
    // The host name of the URL, or null.
    virtual const char* HostName() const = 0;
    // The charset stored for the related URL (a style sheet's or script's
    // document), or null.
    virtual const char* RelatedUrlCharset() const = 0;
};

}  // namespace velka
