// Reading cookies from response headers and documents.

#include <strings.h>

#include <algorithm>
#include <memory>
#include <new>

#include "core/dates/date_parser.h"
#include "core/status.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_parameters.h"
#include "url/cookies/cookie_rules.h"
#include "url/cookies/cookie_store.h"
#include "url/cookies/cookie_wait_item.h"
#include "url/hosts/host_record.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// GetCookiesForUrl appends the same text to the host of a file URL; the two must stay equal or
// cookies of local files are not found again.
constexpr char kLocalFileSuffix[] = "./localfile/";

bool IsNamed(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() && strncasecmp(name.data(), wanted.data(), wanted.size()) == 0;
}

// A signed decimal number at the start of the text, clamped to 32 bits;
// 0 when the text starts with none.
long long LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    // Clamping at every digit keeps the product far below overflow however long the number is.
    // "12abc" gives 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(value * 10 + (text[i] - '0'), 1LL << 32);
    return negative ? -value : value;
}

// The RFC 2965 attributes of a version 1 cookie: false when they reject it.
bool ReadVersion1Attributes(CookieWaitItem& cookie, const std::vector<CookieParameter>& parameters,
                            std::uint32_t now) {
    CookieFields& fields = cookie.Fields();
    // An empty Max-Age rejects the cookie. Zero, a negative number or text without a number marks
    // it expired, which lets a server remove a cookie.
    if (const CookieParameter* max_age = FindCookieAttribute(parameters, "Max-Age")) {
        std::string value = UnquoteCookieValue(max_age->value);
        if (value.empty()) return false;
        long long seconds = LeadingInteger(value);
        // The sum is formed in 64 bits and capped: with now at 4294967290 and an age of 10 the
        // expiry becomes 4294967295 instead of wrapping to a time long past.
        if (seconds >= 1) fields.expiry = static_cast<std::uint32_t>(std::min<long long>(now + seconds, 0xFFFFFFFFLL));
        else cookie.SetA(CookieWaitItem::kExpired, true);
    }
    if (FindCookieAttribute(parameters, "Discard")) cookie.SetA(CookieWaitItem::kDiscard, true);
    if (const CookieParameter* comment = FindCookieAttribute(parameters, "Comment")) fields.comment = comment->value;
    if (const CookieParameter* url = FindCookieAttribute(parameters, "CommentURL"))
        fields.comment_url = UnquoteCookieValue(url->value);
    // Version is required here: a missing one counts as 0 and rejects the cookie. Fields filled in
    // above do not matter then, because the caller drops the item.
    const CookieParameter* version = FindCookieAttribute(parameters, "Version");
    long long number = version ? LeadingInteger(UnquoteCookieValue(version->value)) : 0;
    if (number < 1) return false;
    fields.version = static_cast<std::int32_t>(std::min<long long>(number, 0x7FFFFFFF));
    return true;
}

// Takes out an earlier cookie of the same response with the same name,
// domain and path; false when that earlier one keeps its place instead.
bool ReplaceEarlierCookie(ListHead& pending, const CookieWaitItem& cookie) {
    // Domain and path must already be settled on the new cookie, as they are part of the
    // comparison. ParseCookie runs this before each append, so at most one match can be pending.
    for (ListLink* link = pending.First(); link; link = link->Next()) {
        auto* earlier = static_cast<CookieWaitItem*>(link);
        if (earlier->Fields().name != cookie.Fields().name || earlier->Domain() != cookie.Domain() ||
            earlier->Path() != cookie.Path())
            continue;
        // A version 0 cookie does not displace one of version 1 or higher, whichever header
        // carried it.
        if (earlier->Fields().version >= 1 && cookie.Fields().version == 0) return false;
        // Returning straight after the delete matters, since the loop would otherwise read the
        // next link from a freed item.
        delete earlier;
        return true;
    }
    return true;
}

}  // namespace

// Turns one cookie text into a pending item: attributes first, then the domain, path and port
// rules, then the check against earlier items. Text or URLs that cannot carry a cookie are ignored
// with kStatusOk, while a cookie that breaks a rule gives kStatusFailed. Here version names the
// kind of header, 0 or 1; the cookie's own version may be higher.
int CookieStore::ParseCookie(UrlRecord* url, std::string_view text, int version, ListHead& pending,
                             bool cross_site) {
    const UrlName& name = url->Name();
    int type = name.GetType();
    if (type != kUrlTypeHttp && type != kUrlTypeFile && type != kUrlTypeHttps) return kStatusOk;
    if (text.empty() || text.size() > kMaxSetCookieLength) return kStatusOk;
    HostRecord* host = name.GetHostRecord();
    if (!host || !host->GetName() || !*host->GetName()) return kStatusOk;
    try {
        // The parameters are views into text and stay valid only as long as it does.
        std::vector<CookieParameter> parameters = ParseCookieParameters(text);
        if (parameters.empty()) return kStatusOk;
        auto unquoted = [&parameters](const char* attribute) {
            const CookieParameter* parameter = FindCookieAttribute(parameters, attribute);
            return parameter ? UnquoteCookieValue(parameter->value) : std::string();
        };
        // The item is owned here until it is released to the pending list, so each early return
        // and each exception frees it.
        std::unique_ptr<CookieWaitItem> cookie(new CookieWaitItem(UrlHandle(url, nullptr), version));
        if (TracksPasswordUse()) {
            cookie->SetB(CookieWaitItem::kPasswordMark1, (name.Marks() & UrlName::kPrivacyMarkA) != 0);
            cookie->SetB(CookieWaitItem::kPasswordMark2, (name.Marks() & UrlName::kPrivacyMarkB) != 0);
        }
        int mode = Mode();
        // In these modes GetCookiesForUrl sends only cookies with this bit on cross-site requests.
        if ((mode == 7 || mode == 8) && cross_site) cookie->SetB(CookieWaitItem::kCrossSite, true);
        if (FindCookieAttribute(parameters, "Secure")) cookie->SetA(CookieWaitItem::kSecure, true);
        const CookieParameter& pair = parameters.front();
        if (pair.name.empty()) return kStatusFailed;
        std::uint32_t now = CookieNow();
        CookieFields& fields = cookie->Fields();
        // Version 0 takes its lifetime from Expires, version 1 from Max-Age. Without an Expires
        // value the expiry is left untouched.
        if (version == 0) {
            std::string expires = unquoted("Expires");
            if (!expires.empty()) {
                fields.expiry = static_cast<std::uint32_t>(ParseHttpDate8(expires.c_str()));
                if (fields.IsExpired(now)) cookie->SetA(CookieWaitItem::kExpired, true);
            }
        } else if (!ReadVersion1Attributes(*cookie, parameters, now)) {
            return kStatusFailed;
        }
        // The value is kept as written, quotes included, so the server gets back the text it sent;
        // attributes lose their quotes through unquoted.
        fields.name = pair.name;
        fields.value = pair.value;

        const char* host_name = host->GetName();
        // For file URLs a Domain attribute is not consulted: the cookie is tied to the host plus
        // the suffix.
        if (type == kUrlTypeFile) {
            cookie->Domain() = std::string(host_name) + kLocalFileSuffix;
            cookie->SetA(CookieWaitItem::kHostOnly, true);
        } else if (!ApplyDomainRules(*cookie, host_name, unquoted("Domain"), mode)) {
            return kStatusFailed;
        }
        const char* path = name.GetPath();
        if (!ApplyPathRules(*cookie, path ? path : "", unquoted("Path"))) return kStatusFailed;
        if (fields.version >= 1) {
            std::string port = unquoted("Port");
            // A port written in the URL wins over the scheme's default, the same choice
            // GetCookiesForUrl makes when sending.
            int request_port = name.GetWrittenPort() ? name.GetWrittenPort() : type == kUrlTypeHttp ? 80 : 443;
            if (!port.empty() && !ApplyPortRules(*cookie, port, request_port)) return kStatusFailed;
        }
        if (!ReplaceEarlierCookie(pending, *cookie)) return kStatusFailed;
        // An expired cookie that needs no domain check is handed over at once instead of waiting
        // in the list. ReplaceEarlierCookie has run by then, so an earlier cookie of this response
        // with the same key is already gone.
        if (cookie->HasA(CookieWaitItem::kExpired) && !cookie->HasB(CookieWaitItem::kCheckNeeded)) {
            StoreCookie(*cookie);
            return kStatusOk;
        }
        cookie.release()->AppendTo(&pending);
        return kStatusOk;
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

// Shared frame for both ways cookies arrive: it loads the stored cookies, lets read fill the
// pending list and passes the list on. Thrown statuses become return values, so callers see no
// exception of these two kinds.
template <typename Read>
int CookieStore::ReadNewCookies(Read read) {
    ListHead pending;
    int result;
    try {
        EnsureCookiesLoaded();
        result = read(pending);
        // This runs even if read returned an error status, so cookies parsed before the error are
        // still processed.
        QueueAndProcess(pending);
    } catch (int status) {
        result = status;
    } catch (const std::bad_alloc&) {
        result = kStatusOutOfMemory;
    }
    // Items still in the list are deleted here, after success and failure alike.
    pending.DeleteAll();
    return result;
}

int CookieStore::HandleSetCookieHeaders(UrlRecord* url, const std::vector<ReceivedCookieHeader>& headers,
                                        bool cross_site) {
    int type = url->Name().GetType();
    if (type != kUrlTypeHttp && type != kUrlTypeHttps) return kStatusFailed;
    if (Mode() == 0) return kStatusOk;
    return ReadNewCookies([&](ListHead& pending) {
        int result = kStatusOk;
        for (const ReceivedCookieHeader& header : headers) {
            // The length is checked on the whole header before Set-Cookie2 is split; ParseCookie
            // checks each item again.
            if (header.value.empty() || header.value.size() > kMaxSetCookieLength) continue;
            int status = kStatusOk;
            // Set-Cookie is not split at commas because an Expires date contains one, as in "Wed,
            // 09 Jun"; Set-Cookie2 may list several cookies.
            if (IsNamed(header.name, "Set-Cookie")) {
                status = ParseCookie(url, header.value, 0, pending, cross_site);
            } else if (IsNamed(header.name, "Set-Cookie2")) {
                for (std::string_view item : SplitCookieItems(header.value, ','))
                    status = std::min(status, ParseCookie(url, item, 1, pending, cross_site));
            }
            // Only lack of memory is reported. A rejected cookie neither fails the call nor stops
            // the headers after it.
            if (status == kStatusOutOfMemory) result = status;
        }
        return result;
    });
}

int CookieStore::SetCookieFromText(UrlRecord* url, const char* text, bool cross_site) {
    if (Mode() == 0 || !text) return kStatusOk;
    // The text is read as a single version 0 cookie. Unlike the header path, this one also accepts
    // file URLs, which ParseCookie allows.
    return ReadNewCookies([&](ListHead& pending) { return ParseCookie(url, text, 0, pending, cross_site); });
}

}  // namespace velka
