// Building the Cookie header of a request.

#include <algorithm>
#include <new>

#include "core/status.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_domain.h"
#include "url/cookies/cookie_path.h"
#include "url/cookies/cookie_store.h"
#include "url/hosts/host_record.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

}  // namespace

// What a request allows, and what it reports back.
struct CookieStore::HeaderRequest {
    // The port decides only for cookies of version 1 and up, and cross_site is set only in modes 7
    // and 8, so a cross-site request in another mode is treated like a plain one.
    bool secure;
    int port;
    bool cross_site;
    bool track_password_use;
    bool mark1;
    bool mark2;
    std::uint32_t now;
    // These references let CollectCookies report back through a const request. The bounds widen
    // from whatever the caller put in them: starting at 5 and -1, one version 1 cookie leaves both
    // at 1.
    int& lowest;
    int& highest;
    bool& password_mark;
};

namespace {

// The text a cookie adds to the header.
std::string CookieText(const Cookie& cookie) {
    const CookieFields& fields = cookie.Fields();
    std::string text = fields.name + "=" + fields.value;
    // Version 0 cookies go out as a bare name=value; the $ attributes below belong to version 1
    // and up.
    if (fields.version < 1) return text;
    const std::string& path = cookie.ReceivedPath();
    // A path of "docs" is written as "/docs", while "/" stands for the root and must not become
    // "//".
    if (!path.empty()) text += "; $Path=\"/" + (path == "/" ? std::string() : path) + "\"";
    if (!cookie.ReceivedDomain().empty()) text += "; $Domain=" + cookie.ReceivedDomain();
    if (cookie.Has(Cookie::kPortGiven))
        text += fields.port_text.empty() ? std::string("; $Port") : "; $Port=" + fields.port_text;
    return text;
}

}  // namespace

// Finds the deepest path node for the URL, then collects from it upwards, first through the paths
// of one domain and then through the parent domains, so longer paths come first within a domain.
// The answer points into header_ and holds only until header_ next changes.
const char* CookieStore::GetCookiesForUrl(UrlRecord* url, int& lowest, int& highest, bool mark1, bool mark2,
                                          bool& password_mark, bool cross_site) {
    int mode = Mode();
    const UrlName& name = url->Name();
    int type = name.GetType();
    if (mode == 0 || (type != kUrlTypeHttp && type != kUrlTypeFile && type != kUrlTypeHttps)) return nullptr;
    HostRecord* host = name.GetHostRecord();
    if (!host || !host->GetName() || !*host->GetName()) return nullptr;
    try {
        EnsureCookiesLoaded();
        std::string host_text = host->GetName();
        // The lookup name has to be built the way ParseCookie and ApplyDomainRules file it: a
        // suffix for file URLs, and ".local" for a one-label host that is not a number.
        if (type == kUrlTypeFile) host_text += "./localfile/";
        else if (host_text.find('.') == std::string::npos &&
                 host_text.find_first_not_of("0123456789") != std::string::npos)
            host_text += ".local";
        const char* raw_path = name.GetPath();
        std::string path = raw_path ? raw_path : "";
        if (!path.empty() && path.front() == '/') path.erase(0, 1);
        path = path.substr(0, path.find(';'));
        int port = name.GetWrittenPort() ? name.GetWrittenPort() : type == kUrlTypeHttp ? 80 : 443;
        HeaderRequest request{type == kUrlTypeHttps, port, (mode == 7 || mode == 8) && cross_site,
                              TracksPasswordUse(), mark1, mark2, CookieNow(), lowest, highest, password_mark};
        bool exact_server = mode == 2 || mode == 5;

        bool exact = true;
        bool directory = false;
        CookieDomain* domain = nullptr;
        CookiePath* node = root_->FindPath(host_text, path.c_str(), exact, false, domain, directory);
        // In exact-server modes a lookup that did not reach the host itself has nothing to offer,
        // since parent domains are not consulted.
        if (exact_server && !exact) return nullptr;
        header_.clear();
        for (;;) {
            for (CookiePath* at = node; at;) {
                CollectCookies(*at, directory, exact, request);
                // A matching sibling is a shorter leading part of the name, such as "gui" for
                // "guide", so no "/" follows it in the request and directory is false. A parent
                // was passed through with a "/", so directory is true there.
                if (CookiePath* sibling = at->NextMatchingSibling()) {
                    at = sibling;
                    directory = false;
                } else {
                    at = at->ParentPath();
                    directory = true;
                }
            }
            // The test follows the collecting, so a top-level domain still gives its own cookies
            // before the walk ends.
            if (exact_server || !domain->ParentDomain() || domain->IsTopLevel()) break;
            domain = domain->ParentDomain();
            // Without create, FindPath answers at least the root node, so node is not null here.
            // From this point exact is false and host-only cookies stay out.
            node = domain->Paths().FindPath(path.c_str(), false, directory);
            exact = false;
        }
        return header_.empty() ? nullptr : header_.c_str();
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
}

void CookieStore::CollectCookies(CookiePath& node, bool directory, bool exact, const HeaderRequest& request) {
    ListLink* link = node.Cookies().First();
    while (link) {
        auto* cookie = static_cast<Cookie*>(link);
        // The next link is read first because an expired cookie is deleted below.
        link = link->Next();
        CookieFields& fields = cookie->Fields();
        if (fields.IsExpired(request.now)) {
            delete cookie;
            continue;
        }
        // A cookie for the path "docs/" needs a request that goes on below docs, which directory
        // tells.
        if ((cookie->Has(Cookie::kSecure) && !request.secure) || (cookie->Has(Cookie::kDirectoryPath) && !directory) ||
            (cookie->Has(Cookie::kHostOnly) && !exact) || (fields.version >= 1 && !cookie->MatchesPort(request.port)) ||
            (request.cross_site && !cookie->Has(Cookie::kCrossSite)))
            continue;
        std::string text = CookieText(*cookie);
        std::size_t separator = header_.empty() ? 0 : 2;
        // The limit counts the "; " too: "a=1" followed by "b=2" needs 3 + 2 + 3 = 8 characters. A
        // cookie that does not fit is passed over without touching its last use or marks, and a
        // shorter one may still fit after it.
        if (header_.size() + separator + text.size() > kMaxHeaderLength) continue;
        if (separator) header_ += "; ";
        header_ += text;
        request.lowest = std::min(request.lowest, static_cast<int>(fields.version));
        request.highest = std::max(request.highest, static_cast<int>(fields.version));
        fields.last_used = request.now;
        if (request.track_password_use) {
            // The old marks are reported before the new ones are added; the other way round, this
            // request's own marks would set password_mark.
            if (cookie->Marks()) request.password_mark = true;
            cookie->SetMarks(static_cast<std::uint8_t>(cookie->Marks() | (request.mark1 ? Cookie::kMark1 : 0) |
                                                       (request.mark2 ? Cookie::kMark2 : 0)));
        }
    }
}

}  // namespace velka
