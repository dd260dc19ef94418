/*
 * Maps MIME types, file extensions and content-type codes to one another through one built-in
 * table, and sorts the codes into groups by how they are treated. DecideContentType joins the
 * lookups: it takes the given type or one found by extension, then turns it into a code. The table
 * is constant and the functions keep no state, so they can be called in any order.
 */
#include "url/content_type.h"

#include <strings.h>

#include <cstring>

#include "url/url_type.h"

namespace velka {

namespace {

// The built-in rows of the viewers table: MIME type, its extensions (comma
// separated) and the content-type code.
struct ViewerRow {
    const char* mime_type;
    const char16_t* uni_mime_type;
    const char* extensions;
    int code;
};

// Lookups stop at the first match, so the order of rows matters. "xhtml" finds text/xhtml before
// application/xhtml+xml, "xml" finds text/xml, and kContentJpeg maps back to image/jpeg because
// that row precedes its aliases. A new row for an existing code belongs after the preferred one.
constexpr ViewerRow kBuiltInViewers[] = {
    {"text/html", u"text/html", "htm,html,shtml", kContentHtml},
    {"application/vnd.wap.xhtml+xml", u"application/vnd.wap.xhtml+xml", "", kContentHtml},
    {"text/xml", u"text/xml", "xml", kContentXml},
    {"application/xml", u"application/xml", "xml", kContentXml},
    {"text/xhtml", u"text/xhtml", "xht,xhtm,xhtml", kContentXml},
    {"application/xhtml+xml", u"application/xhtml+xml", "xht,xhtm,xhtml", kContentXml},
    {"text/wml", u"text/wml", "wml", kContentWml},
    {"text/vnd.wap.wml", u"text/vnd.wap.wml", "", kContentWml},
    {"image/vnd.wap.wbmp", u"image/vnd.wap.wbmp", "wbmp", kContentWbmp},
    {"application/vkf", u"application/vkf", "vkf", kContentVkf},
    {"text/vnd.csr", u"text/vnd.csr", "csr", kContentCsr},
    {"text/plain", u"text/plain", "txt", kContentText},
    {"image/gif", u"image/gif", "gif", kContentGif},
    {"image/jpeg", u"image/jpeg", "jpeg,jpe,jpg", kContentJpeg},
    {"image/jpg", u"image/jpg", "", kContentJpeg},
    {"image/pjpeg", u"image/pjpeg", "", kContentJpeg},
    {"image/x-xbitmap", u"image/x-xbitmap", "xbm", kContentXbm},
    {"image/xbm", u"image/xbm", "", kContentXbm},
    {"image/bmp", u"image/bmp", "bmp", kContentBmp},
    {"image/x-windows-bmp", u"image/x-windows-bmp", "", kContentBmp},
    {"image/x-ms-bmp", u"image/x-ms-bmp", "", kContentBmp},
    {"multipart/x-mixed-replace", u"multipart/x-mixed-replace", "", kContentMultipart},
    {"multipart/mixed", u"multipart/mixed", "", kContentMultipart},
    {"application/x-x509-user-cert", u"application/x-x509-user-cert", "usr", kContentUserCertificate},
    {"application/x-x509-ca-cert", u"application/x-x509-ca-cert", "crt,ca,cer,509,der", kContentCaCertificate},
    {"application/x-pem-file", u"application/x-pem-file", "pem", kContentPem},
    {"application/mime", u"application/mime", "mim,mime,mht,mhtml", kContentMimeDocument},
    {"application/x-javascript", u"application/x-javascript", "js", kContentScript},
    {"image/png", u"image/png", "png", kContentPng},
    {"image/x-png", u"image/x-png", "", kContentPng},
    {"text/css", u"text/css", "css", kContentCss},
    {"application/x-pkcs12", u"application/x-pkcs12", "pfx,p12", kContentPkcs12},
    {"application/octet-stream", u"application/octet-stream", "", kContentNoViewer},
    {"application/vnd.oma.dd+xml", u"application/vnd.oma.dd+xml", "dd,xml", kContentNoViewer},
    {"image/x-icon", u"image/x-icon", "ico", kContentIcon},
};

// Compares whole items, ignoring case. For "jpe" in "jpeg,jpe,jpg" the first item is passed over
// because its length is 4, not 3, and the second matches.
bool ListsExtension(const char* list, const char* extension) {
    std::size_t length = std::strlen(extension);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        std::size_t item = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (item == length && strncasecmp(p, extension, length) == 0) return true;
        if (!end) break;
        p = end + 1;
    }
    return false;
}

const ViewerRow* RowOfExtension(const char* extension) {
    // Many rows have an empty extension list, and a missing extension must not be taken to match
    // one of them.
    if (!extension || !*extension) return nullptr;
    for (const ViewerRow& row : kBuiltInViewers) {
        if (ListsExtension(row.extensions, extension)) return &row;
    }
    return nullptr;
}

}  // namespace

bool IsShownAsDocument(int code) {
    // The range test relies on the numeric order of the codes: a code placed between kContentWml
    // and kContentText counts as a document too.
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

bool IsCachedAsFigure(int code) {
    // This set differs from IsDecodedAsImage: kContentXbm and kContentImage are in this one only,
    // and kContentIcon in that one only.
    return code == kContentWbmp || code == kContentGif || code == kContentJpeg || code == kContentXbm ||
           code == kContentBmp || code == kContentImage || code == kContentPng;
}

// The result indexes the per-kind check modes and intervals that UrlRecord::IsExpired reads, so it
// has to stay within 0 to 2. HTML and XML give 0, figures 1 and the rest 2; plain text, though
// cached as a document, falls under 2, and so do icons.
int ExpiryClassOf(int code) {
    if (IsCachedAsDocument(code) && code != kContentText) return 0;
    return IsCachedAsFigure(code) ? 1 : 2;
}

const char16_t* GetMimeTypeOfContentType(int code) {
    // Several unrelated types share kContentNoViewer, so its first row would be a wrong answer.
    // Null lets FitExtensionToContentType turn to the type held by the load state.
    if (code == kContentNoViewer || code == kContentUndecided) return nullptr;
    for (const ViewerRow& row : kBuiltInViewers) {
        if (row.code == code) return row.uni_mime_type;
    }
    return nullptr;
}

int ContentTypeOfMimeType(const char* mime_type) {
    if (!mime_type) return -1;
    for (const ViewerRow& row : kBuiltInViewers) {
        // The whole string has to match apart from case, so a type with parameters, such as
        // "text/html; charset=utf-8", gives -1.
        if (strcasecmp(row.mime_type, mime_type) == 0) return row.code;
    }
    return -1;
}

int ContentTypeOfExtension(const char* extension) {
    const ViewerRow* row = RowOfExtension(extension);
    return row ? row->code : -1;
}

const char* MimeTypeOfExtension(const char* extension) {
    const ViewerRow* row = RowOfExtension(extension);
    return row ? row->mime_type : nullptr;
}

// A given type is normally believed, and the extension counts only when the type is empty. The
// exception is application/octet-stream over HTTP without trust in server types: with the
// extension "png" it becomes kContentPng, and with an unknown extension kContentUndecided.
int DecideContentType(const char* mime_type, const char* extension, int url_type, bool trust_server_types,
                      bool* octet_stream_judged) {
    // Cleared first, so the caller gets a definite value on each path.
    if (octet_stream_judged) *octet_stream_judged = false;
    const char* type = mime_type;
    if (type && *type) {
        bool http = url_type == kUrlTypeHttp || url_type == kUrlTypeHttps;
        if (http && !trust_server_types && strcasecmp(type, "application/octet-stream") == 0) {
            if (octet_stream_judged) *octet_stream_judged = true;
            // May be null, in which case the type just received is dropped and the content stays
            // undecided.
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
