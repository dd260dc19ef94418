#pragma once

namespace velka {

// The scheme code of a URL (6 bits in a URL name). Codes without a scheme
// name of their own are only printed or set by the system itself.
enum UrlType : int {
    kUrlTypeHttp = 0,
    kUrlTypeGopher = 2,
    kUrlTypeWais = 3,
    kUrlTypeFile = 4,
    kUrlTypeNews = 5,
    kUrlTypeTelnet = 6,
    kUrlTypeMailto = 7,
    kUrlTypeNewsPost = 8,
    kUrlTypeEmptyName = 9,
    kUrlTypeHttps = 10,
    kUrlTypeInternal = 11,  // the browser's own pages ("velka:", "about:")
    kUrlTypeJavascript = 12,
    kUrlTypeSnews = 13,
    kUrlTypeSnewsPost = 14,
    kUrlTypeNewsAtt = 15,
    kUrlTypeSnewsAtt = 16,
    kUrlTypeAttachment = 17,
    kUrlTypeInternalMail = 18,
    kUrlTypeCid = 19,
    kUrlTypeTn3270 = 20,
    kUrlTypeNokia = 21,
    kUrlTypeNntp = 24,   // stored as news with the scheme-alias mark
    kUrlTypeNntps = 25,  // stored as snews with the scheme-alias mark
    kUrlTypeEdited = 29,
    kUrlTypeData = 34,
    kUrlTypeUnknown = 36,  // a scheme the system does not know: the whole text is kept
    kUrlTypeNone = 37,     // no scheme, or an empty name
};

// HTTP or HTTPS.
constexpr bool IsHttpType(int type) { return type == kUrlTypeHttp || type == kUrlTypeHttps; }

// The HTTP response codes that move a load to another URL: 301, 302, 303
// and 307.
constexpr bool IsRedirectCode(int code) { return (code >= 301 && code <= 303) || code == 307; }

// The load status of a URL record (3 bits of its flags word).
enum UrlLoadStatus : int {
    kUrlNotLoaded = 1,
    kUrlLoaded = 2,
    kUrlLoading = 3,
    kUrlLoadAborted = 4,
    kUrlLoadFailed = 5,
};

// Content-type codes a record starts with or falls back to.
inline constexpr int kContentTypeNamedWithoutViewer = 36;
inline constexpr int kContentTypeUndecided = 37;

}  // namespace velka
