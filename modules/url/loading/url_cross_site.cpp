// Cross-site classification of a load against the URL that referred to it:
// the flags that decide how the cookies of its responses are treated.
#include <string>
#include <strings.h>

#include "core/prefs/preference_store.h"
#include "core/url/url_escapes.h"
#include "url/hosts/host_record.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Names this long or longer are compared as they are written.
constexpr std::size_t kUnescapeLimit = 2048;

// Mode 3 stands in when there is no preference store; ClassifyCrossSite does not act on it, so
// only marks inherited from the referrer can then apply.
int CookieMode() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().enable_cookies : 3;
}

// The host name of a URL, %XX escapes decoded; empty without host.
std::string HostNameOf(UrlRecord& record) {
    const char* name = record.Name().GetHostName();
    std::string host = name ? name : "";
    if (!host.empty() && host.size() < kUnescapeLimit) {
        // Decoding happens in place and hands back the new length, as an escape such as %2E
        // shrinks from three characters to one.
        int length = static_cast<int>(host.size());
        UnescapeUrl8(host.data(), &length);
        host.resize(static_cast<std::size_t>(length));
    }
    return host;
}

// The sizes are compared first because strncasecmp looks at a.size() characters only and would
// accept a mere prefix.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

int CountDots(const std::string& text) {
    int dots = 0;
    for (char c : text) dots += c == '.';
    return dots;
}

}  // namespace

void UrlLoadState::ClassifyCrossSite(const UrlHandle& referrer) {
    bool cross = false;
    bool ignore = false;
    int mode = CookieMode();
    UrlLoadState* from = referrer.IsEmpty() ? nullptr : referrer.Record()->LoadState();
    bool inherited = from && from->HasFlags(kCrossSite | kIgnoreCookies);
    // A referrer that is already marked passes its marks on before the cookie mode is looked at,
    // so a chain of loads keeps them.
    if (inherited) {
        cross = true;
        ignore = from->HasFlags(kIgnoreCookies);
    } else if (referrer.IsEmpty() || !(mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 7 || mode == 8)) {
        SetFlags(kCrossSite | kIgnoreCookies, false);
        return;
    } else {
        UrlRecord& source = *referrer.Record();
        int type = source.Name().GetType();
        if (type != kUrlTypeHttp && type != kUrlTypeHttps) {
            // A referrer that is neither HTTP nor HTTPS has no site to share and counts as another
            // one.
            cross = true;
        } else if (source.Name().GetHostRecord() != record_->Name().GetHostRecord()) {
            // Names are compared only when the two host records differ; with the same record both
            // flags stay false.
            int verdict = CompareSites(HostNameOf(source), HostNameOf(*record_), from);
            if (verdict == kParentOfReferrer) {
                // Here cross and ignore are still false, so both flags are cleared and only the
                // parent mark is set, which CompareSites reads when this URL is the referrer.
                SetFlags(kParentDomain, true);
                SetFlags(kCrossSite, cross);
                SetFlags(kIgnoreCookies, ignore);
                return;
            }
            cross = verdict == kOtherSite;
        }
    }
    if (cross) {
        if (!record_->Name().GetHostRecord() || mode == 1 || mode == 2 || mode == 4 || mode == 5) ignore = true;
        // Modes 7 and 8 would also ignore the cookies of hosts whose own
        // cookie setting refuses them; hosts keep no such setting yet.
    }
    SetFlags(kCrossSite, cross);
    SetFlags(kIgnoreCookies, ignore);
}

int UrlLoadState::CompareSites(const std::string& referring, const std::string& host, const UrlLoadState* from) {
    if (referring.empty()) return kOtherSite;
    int dots = CountDots(referring);
    bool marked = from && from->HasFlags(kParentDomain);
    if (dots >= 2) {
        std::string domain = referring.substr(referring.find('.'));
        if (host.empty()) return kOtherSite;
        if (EqualNoCase(host, domain.substr(1))) return marked ? kOtherSite : kParentOfReferrer;
        bool same = EndsWithNoCase(host, domain) || EqualNoCase(host, referring) ||
                    EndsWithNoCase(host, "." + referring);
        if (same && marked) same = EndsWithNoCase(host, referring);
        return same ? kSameSite : kOtherSite;
    }
    if (dots == 1) return EqualNoCase(host, referring) || EndsWithNoCase(host, "." + referring) ? kSameSite : kOtherSite;
    // A name without dots, such as intranet, matches only itself.
    return !host.empty() && CountDots(host) == 0 && EqualNoCase(host, referring) ? kSameSite : kOtherSite;
}

void UrlLoadState::SetCrossSiteFlag(UrlRecord* record, bool value) {
    if (record && record->EnsureLoadState()) record->LoadState()->SetFlags(kCrossSite, value);
}

}  // namespace velka
