/*
 * Sorts content-type codes into classes and maps MIME types and file extensions to codes. The
 * class tests are plain comparisons of the code, while the lookups walk the built-in viewer table
 * from its first row and stop at the first match, so row order decides between rows that share a
 * code or an extension. DecideContentType joins the two lookups: it settles on one MIME type, the
 * given one or the extension's, and then turns that type into a code.
 */
#include "url/records/content_type.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "url/viewers/built_in_viewer_table.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The first built-in viewer row whose extension list holds the 8-bit
// extension.
const BuiltInViewerRow* RowOfExtension(const char* extension) {
    // Without this test a null extension would reach strlen; null and empty both count as having
    // no row, which callers pass on as -1 or null.
    if (!extension || !*extension) return nullptr;
    std::u16string wide(extension, extension + std::strlen(extension));
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i) {
        if (ExtensionListContains(rows[i].extensions, wide.c_str())) return &rows[i];
    }
    return nullptr;
}

}  // namespace

// The range test takes in codes 4 to 8, so WBMP (5) counts as shown here although it is also an
// image. A new code numbered inside the range would join the class unasked.
bool IsShownAsDocument(int code) {
    return code == kContentHtml || code == kContentXml || (code >= kContentWml && code <= kContentText) ||
           code == kContentScript || code == kContentCss;
}

bool IsDecodedAsText(int code) {
    return code == kContentHtml || code == kContentXml || code == kContentWml || code == kContentText ||
           code == kContentScript || code == kContentCss || code == kContentDecodedText ||
           code == kContentPreparedText;
}

bool IsParsedAsXml(int code) {
    return code == kContentXml || code == kContentWml || code == kContentVkf || code == kContentCsr ||
           code == kContentXmlFamily;
}

bool IsDecodedAsImage(int code) {
    return code == kContentWbmp || code == kContentGif || code == kContentJpeg || code == kContentBmp ||
           code == kContentPng || code == kContentIcon;
}

bool IsCertificateOrKey(int code) {
    return code == kContentUserCertificate || code == kContentCaCertificate || code == kContentPem ||
           code == kContentPkcs12;
}

bool IsCachedAsDocument(int code) {
    return code == kContentHtml || code == kContentXml || code == kContentText;
}

// Not the same set as IsDecodedAsImage: XBM and kContentImage belong here but not there, and
// kContentIcon the other way round, so an icon falls into expiry class 2.
bool IsCachedAsFigure(int code) {
    return code == kContentWbmp || code == kContentGif || code == kContentJpeg || code == kContentXbm ||
           code == kContentBmp || code == kContentImage || code == kContentPng;
}

int ExpiryClassOf(int code) {
    // Text is cached as a document but does not expire as one: code 8 fails this test, is no
    // figure either and gives 2, while HTML (0) gives 0 and GIF (9) gives 1.
    if (IsCachedAsDocument(code) && code != kContentText) return 0;
    return IsCachedAsFigure(code) ? 1 : 2;
}

const char16_t* GetMimeTypeOfContentType(int code) {
    if (code == kContentNoViewer || code == kContentUndecided) return nullptr;
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i) {
        if (rows[i].content_type == code) return rows[i].uni_mime_type;
    }
    return nullptr;
}

int ContentTypeOfMimeType(const char* mime_type) {
    if (!mime_type) return -1;
    const BuiltInViewerRow* rows = BuiltInViewerTable();
    for (int i = 0; i < kBuiltInViewerCount; ++i) {
        // The whole string is compared, so "text/html; charset=utf-8" does not match a row for
        // "text/html"; parameters have to be cut off beforehand.
        if (strcasecmp(rows[i].mime_type, mime_type) == 0) return rows[i].content_type;
    }
    return -1;
}

int ContentTypeOfExtension(const char* extension) {
    const BuiltInViewerRow* row = RowOfExtension(extension);
    return row ? row->content_type : -1;
}

const char* MimeTypeOfExtension(const char* extension) {
    const BuiltInViewerRow* row = RowOfExtension(extension);
    return row ? row->mime_type : nullptr;
}

int DecideContentType(const char* mime_type, const char* extension, int url_type, bool trust_server_types,
                      bool* octet_stream_judged) {
    // Cleared before the first decision, so the caller's flag is defined on every path.
    if (octet_stream_judged) *octet_stream_judged = false;
    const char* type = mime_type;
    if (type && *type) {
        bool http = url_type == kUrlTypeHttp || url_type == kUrlTypeHttps;
        if (http && !trust_server_types && strcasecmp(type, "application/octet-stream") == 0) {
            if (octet_stream_judged) *octet_stream_judged = true;
            // An extension without a row leaves the type null, and the result is then
            // kContentUndecided with the flag still set.
            type = MimeTypeOfExtension(extension);
        }
    } else {
        type = MimeTypeOfExtension(extension);
    }
    if (!type) return kContentUndecided;
    int code = ContentTypeOfMimeType(type);
    if (code >= 0) return code;
    return std::strchr(type, '/') && std::strcmp(type, "*/*") != 0 ? kContentNoViewer : kContentUndecided;
}

}  // namespace velka
