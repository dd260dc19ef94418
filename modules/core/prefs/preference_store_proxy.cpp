// The proxy preferences: the proxy servers, their use switches, the no-proxy
// list and the decision whether a host goes through a proxy.

#include <climits>

#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/number_text.h"
#include "core/text/wildcard_match.h"

namespace velka {

namespace {

// Normalises the configured proxy servers and no-proxy list, and decides per host and port whether
// a proxy applies. ReadProxies cleans each list entry and joins them with commas; IsProxyUsedFor
// later splits that list again and tests the entries with EntryExempts. Both splits leave ':' and
// '|' alone, so an entry keeps its port part. The use switches are checked in the getters, not in
// IsProxyUsedFor.
bool IsProxyWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsOneOf(char16_t c, const char16_t* set) {
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

// Calls piece (start, length) for every run of the text between
// separators, empty runs left out.
template <class Piece>
void ForEachPiece(const char16_t* text, const char16_t* separators, Piece piece) {
    if (!text) return;
    for (const char16_t* p = text; *p;) {
        const char16_t* start = p;
        while (*p && !IsOneOf(*p, separators)) ++p;
        if (p > start) piece(start, static_cast<int>(p - start));
        if (*p) ++p;
    }
}

// The first character that is not white space from p on.
char16_t NextVisible(const char16_t* p) {
    while (*p && IsProxyWhiteSpace(*p)) ++p;
    return *p;
}

// Whether an item of a no-proxy entry's port part ("n", "a-b", "-b", "a-")
// names the port.
bool PortItemMatches(const UniString& item, int port) {
    // An item without a dash must equal the port. With one, a missing end is open: "-1024" covers
    // ports up to 1024 and "8000-" those from 8000 on, while a lone dash matches nothing.
    int dash = item.FindChar(u'-');
    if (dash < 0) return !item.IsEmpty() && UniAtoi(item.Text()) == port;
    const char16_t* high = item.At(dash);
    while (*high == u'-') ++high;
    bool has_low = dash > 0;
    bool has_high = *high != 0;
    if (!has_low && !has_high) return false;
    // The whole item is passed, so the low end depends on UniAtoi stopping at the dash.
    int low_port = has_low ? UniAtoi(item.Text()) : INT_MIN;
    int high_port = has_high ? UniAtoi(high) : INT_MAX;
    return port >= low_port && port <= high_port;
}

// Whether a no-proxy entry ("pattern" or "pattern:ports") keeps the host
// and port away from the proxy.
bool EntryExempts(const UniString& entry, const char16_t* host, int port) {
    // For "intranet:80|8000-8100" the pattern is "intranet", and port 8080 is exempt through the
    // second item. The pattern is tested first, so the ports matter only for a matching host.
    int colon = entry.FindChar(u':');
    UniString pattern;
    pattern.SetTextNOrThrow(entry.Text(), colon < 0 ? entry.Length() : colon);
    if (!MatchWildcard(host, pattern.Text() ? pattern.Text() : u"", true)) return false;
    // No port part, or nothing after the colon, exempts the host on every port.
    if (colon < 0 || !*entry.At(colon + 1)) return true;
    bool matched = false;
    ForEachPiece(entry.At(colon + 1), u"|", [&](const char16_t* start, int length) {
        UniString item;
        item.SetTextNOrThrow(start, length);
        matched = matched || PortItemMatches(item, port);
    });
    return matched;
}

bool IsDigitsOnly(const char16_t* text) {
    for (; *text; ++text)
        if (*text < u'0' || *text > u'9') return false;
    return true;
}

}  // namespace

void PreferenceStore::NormaliseProxyText(const char16_t* text, UniString& out) {
    out.Empty();
    if (!text) return;
    UniString result;
    // The result is compacted in place inside a copy of the same length; the write index cannot
    // pass the read position, so the copy is large enough.
    result.SetTextOrThrow(text);
    int length = 0;
    bool in_separator = false;
    for (const char16_t* p = text; *p; ++p) {
        char16_t c = *p;
        if (IsProxyWhiteSpace(c)) continue;
        // Swallows the rest of "://" after the scheme's colon; the first other visible character
        // ends this state.
        if (in_separator && (c == u':' || c == u'/')) continue;
        in_separator = false;
        if (c == u':' && NextVisible(p + 1) == u'/') {
            // A scheme separator: what came before was the scheme's name.
            length = 0;
            in_separator = true;
            continue;
        }
        if (c == u'/') continue;
        *result.At(length++) = c;
    }
    if (length > 0) out.SetTextNOrThrow(result.Text(), length);
}

void PreferenceStore::ReadProxies() {
    NetworkPrefs& prefs = network_prefs_;
    const char16_t* list = nullptr;
    settings_->ReadStringPtrA(list, "Proxy", "No Proxy Servers", u"");
    prefs.no_proxy_list.Empty();
    ForEachPiece(list, u" \n\t,;", [&](const char16_t* start, int length) {
        UniString piece;
        UniString normalised;
        piece.SetTextNOrThrow(start, length);
        NormaliseProxyText(piece.Text(), normalised);
        // A piece that is nothing but a scheme or slashes leaves no text and adds no comma.
        if (normalised.IsEmpty()) return;
        if (!prefs.no_proxy_list.IsEmpty()) prefs.no_proxy_list.AppendTextOrThrow(u",");
        prefs.no_proxy_list.AppendOrThrow(normalised);
    });
    ReadIntFields(*settings_, kProxySwitchTable, prefs);
    if (auto close_idle_connections = GetPreferenceHooks().close_idle_connections) close_idle_connections();
    ReadProxyServer("HTTP server", prefs.http_proxy);
    ReadProxyServer("HTTPS server", prefs.https_proxy);
}

void PreferenceStore::ReadProxyServer(const char* key, UniString& out) {
    const char16_t* value = nullptr;
    settings_->ReadStringPtrA(value, "Proxy", key, u"");
    NormaliseProxyText(value, out);
}

// Null means the proxy is switched off. The pointer is into the stored string, so it should not be
// kept across another ReadProxies.
const char16_t* PreferenceStore::GetHttpProxy() const {
    return network_prefs_.use_http_proxy ? network_prefs_.http_proxy.Text() : nullptr;
}

const char16_t* PreferenceStore::GetHttpsProxy() const {
    return network_prefs_.use_https_proxy ? network_prefs_.https_proxy.Text() : nullptr;
}

bool PreferenceStore::IsProxyUsedFor(const char16_t* host, int port) const {
    if (!host || !*host) return true;
    UniString name;
    name.SetTextOrThrow(host);
    // A name without a dot counts as local and bypasses the proxy unless the preference says
    // otherwise. A host written purely in digits is not treated as such a name.
    if (!integer_prefs_[kPrefUseProxyOnLocalNamesCheck] && name.FindChar(u'.') < 0 && !IsDigitsOnly(host)) return false;
    // The loopback names bypass the proxy whatever the preferences and the list say.
    if (name.CompareText(u"127.0.0.1") == 0 || name.CompareBytesNoCase("localhost") == 0) return false;
    const UniString& list = network_prefs_.no_proxy_list;
    if (!integer_prefs_[kPrefNoProxyServersCheck] || list.IsEmpty()) return true;
    UniString lower;
    lower.SetOrThrow(list);
    lower.ToLower();
    bool exempt = false;
    ForEachPiece(lower.Text(), u" ;,\r\n\t", [&](const char16_t* start, int length) {
        // ForEachPiece cannot be stopped early, so the pieces after a match are passed over here;
        // without this a later entry would overwrite the result.
        if (exempt) return;
        UniString entry;
        entry.SetTextNOrThrow(start, length);
        exempt = EntryExempts(entry, host, port);
    });
    return exempt ? 0 : 1;
}

}  // namespace velka
