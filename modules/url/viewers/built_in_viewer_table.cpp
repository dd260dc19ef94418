/*
 * Holds the constant table of content types known without settings and looks types up in it by
 * file extension. A lookup walks the rows from the top and asks ExtensionListContains about each
 * list, so the row order decides which type wins when several rows share an extension. The table
 * is never changed, and the pointers handed out refer to constant data that callers must not free.
 */
#include "url/viewers/built_in_viewer_table.h"

#include <string>

#include "core/text/ascii.h"
#include "url/records/content_type.h"

namespace velka {

namespace {

// Actions of the rows: left to the user, shown by the browser, shown
// through a plug-in.
constexpr int kLeftToUser = 0;
constexpr int kShown = 2;
constexpr int kPlugin = 6;

// The empty u"" joined to the type makes the 16-bit text from the same literal as the 8-bit one,
// so the two cannot differ. The type must therefore be written as a string literal.
#define VELKA_VIEWER_ROW(type, extensions, action, code) \
    { type, u"" type, extensions, action, code }

// Order matters for shared extensions: "jpg" gives image/jpeg and "xml" gives text/xml, as those
// rows come first. Rows with a null list are never found by extension. Keep kBuiltInViewerCount
// equal to the number of rows: one row too many does not compile, and one too few leaves a row of
// nulls at the end.
constexpr BuiltInViewerRow kRows[kBuiltInViewerCount] = {
    VELKA_VIEWER_ROW("...", nullptr, kLeftToUser, kContentNoViewer),
    VELKA_VIEWER_ROW("application/mime", u"mim,mime,mht,mhtml", kShown, kContentMimeDocument),
    VELKA_VIEWER_ROW("application/x-pem-file", u"pem", kShown, kContentPem),
    VELKA_VIEWER_ROW("application/x-x509-ca-cert", u"crt,ca,cer,509, der", kShown, kContentCaCertificate),
    VELKA_VIEWER_ROW("application/x-x509-user-cert", u"usr", kShown, kContentUserCertificate),
    VELKA_VIEWER_ROW("application/x-pkcs12", u"pfx,p12", kShown, kContentPkcs12),
    VELKA_VIEWER_ROW("application/x-javascript", u"js", kShown, kContentScript),
    VELKA_VIEWER_ROW("image/gif", u"gif", kShown, kContentGif),
    VELKA_VIEWER_ROW("image/jpeg", u"jpeg,jpe,jpg", kShown, kContentJpeg),
    VELKA_VIEWER_ROW("image/jpg", u"jpeg,jpe,jpg", kShown, kContentJpeg),
    VELKA_VIEWER_ROW("image/pjpeg", u"jpeg,jpe,jpg", kShown, kContentJpeg),
    VELKA_VIEWER_ROW("image/bmp", u"bmp", kShown, kContentBmp),
    VELKA_VIEWER_ROW("image/x-windows-bmp", u"bmp", kShown, kContentBmp),
    VELKA_VIEWER_ROW("image/x-ms-bmp", u"bmp", kShown, kContentBmp),
    VELKA_VIEWER_ROW("image/x-xbitmap", u"xbm", kShown, kContentXbm),
    VELKA_VIEWER_ROW("image/xbm", u"xbm", kShown, kContentXbm),
    VELKA_VIEWER_ROW("text/css", u"css", kShown, kContentCss),
    VELKA_VIEWER_ROW("text/html", u"htm,html,shtml", kShown, kContentHtml),
    VELKA_VIEWER_ROW("text/plain", u"txt", kShown, kContentText),
    VELKA_VIEWER_ROW("text/xml", u"xml", kShown, kContentXml),
    VELKA_VIEWER_ROW("application/xml", u"xml", kShown, kContentXml),
    VELKA_VIEWER_ROW("text/xhtml", u"xht,xhtm,xhtml", kShown, kContentXml),
    VELKA_VIEWER_ROW("application/vnd.wap.xhtml+xml", nullptr, kShown, kContentHtml),
    VELKA_VIEWER_ROW("application/xhtml+xml", u"xht,xhtm,xhtml", kShown, kContentXml),
    VELKA_VIEWER_ROW("text/wml", u"wml", kShown, kContentWml),
    VELKA_VIEWER_ROW("text/vnd.wap.wml", nullptr, kShown, kContentWml),
    VELKA_VIEWER_ROW("image/vnd.wap.wbmp", u"wbmp", kShown, kContentWbmp),
    VELKA_VIEWER_ROW("application/vkf", u"vkf", kShown, kContentVkf),
    VELKA_VIEWER_ROW("text/vnd.csr", u"csr", kShown, kContentCsr),
    VELKA_VIEWER_ROW("image/x-icon", u"ico", kShown, kContentIcon),
    VELKA_VIEWER_ROW("image/png", u"png", kShown, kContentPng),
    VELKA_VIEWER_ROW("image/x-png", nullptr, kShown, kContentPng),
    VELKA_VIEWER_ROW("application/vnd.oma.dd+xml", u"dd,xml", kPlugin, kContentNoViewer),
    VELKA_VIEWER_ROW("application/octet-stream", nullptr, kLeftToUser, kContentNoViewer),
    VELKA_VIEWER_ROW("multipart/x-mixed-replace", nullptr, kShown, kContentMultipart),
    VELKA_VIEWER_ROW("multipart/mixed", nullptr, kShown, kContentMultipart),
};

#undef VELKA_VIEWER_ROW

bool IsListSeparator(char16_t c) {
    return c == u',' || c == u'.' || c == u' ';
}

}  // namespace

const BuiltInViewerRow* BuiltInViewerTable() {
    return kRows;
}

bool ExtensionListContains(const char16_t* list, const char16_t* extension) {
    // An empty extension has to be refused here, since it would match the empty piece between the
    // comma and the blank in "509, der".
    if (!list || !*list || !extension || !*extension) return false;
    std::size_t length = std::char_traits<char16_t>::length(extension);
    for (const char16_t* piece = list; *piece;) {
        const char16_t* end = piece;
        while (*end && !IsListSeparator(*end)) ++end;
        // Comparing lengths first keeps "htm" from matching "html". For "HTML" in "htm,html,shtml"
        // the first piece has 3 characters against 4 and is passed over; the second matches
        // without regard to case.
        if (static_cast<std::size_t>(end - piece) == length) {
            std::size_t i = 0;
            while (i < length && LowerAscii(piece[i]) == LowerAscii(extension[i])) ++i;
            if (i == length) return true;
        }
        // Steps over one separator, but stays on the terminator, so that the loop ends there and
        // does not read past the list.
        piece = *end ? end + 1 : end;
    }
    return false;
}

const char16_t* FindBuiltInMimeTypeByExtension(const char16_t* extension) {
    for (const BuiltInViewerRow& row : kRows) {
        if (ExtensionListContains(row.extensions, extension)) return row.uni_mime_type;
    }
    return nullptr;
}

}  // namespace velka
