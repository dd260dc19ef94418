// The disk-cache listing of the browser's own scheme: the http URLs whose
// content lies in the disk cache, ordered by host, port and path.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/containers/compare_url_keys.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cache/cache_store.h"
#include "url/pages/text_to_html.h"
#include "url/pages/internal_page_head.h"
#include "url/pages/language_text.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/records/url_record_table.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Ids that WriteCachePage passes to LanguageText. The texts that come back go through
// EscapedForHtml before they enter the page.
constexpr int kStringCacheTitle = 21415;
constexpr int kStringNameHeading = 21416;
constexpr int kStringAddressHeading = 21417;
constexpr int kStringSizeHeading = 21418;
constexpr int kStringMemoryOnly = 22493;

// True when the text has no character other than digits and dots. Neither the number of parts nor
// their range is checked, so "10" and "999.1" pass; an empty string would pass too, but
// CompareCacheEntries sorts those out beforehand.
bool IsNumericHost(const char* host) {
    return std::strspn(host, "0123456789.") == std::strlen(host);
}

int Sign(long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Numeric addresses: one without a dot first; then by the first component
// as a number (octal when it begins with "0"), then the rest as text.
int CompareNumericHosts(const char* a, const char* b) {
    const char* a_dot = std::strchr(a, '.');
    const char* b_dot = std::strchr(b, '.');
    // After this line either both addresses have a dot or neither has, so the tails compared at
    // the end are of the same kind.
    if (!a_dot != !b_dot) return a_dot ? 1 : -1;
    unsigned long a_first = std::strtoul(a, nullptr, a[0] == '0' ? 8 : 10);
    unsigned long b_first = std::strtoul(b, nullptr, b[0] == '0' ? 8 : 10);
    if (a_first != b_first) return a_first < b_first ? -1 : 1;
    return Sign(CompareUrlKeys(a_dot ? a_dot + 1 : "", b_dot ? b_dot + 1 : ""));
}

// Host names from the right, label by label.
int CompareHostNames(std::string a, std::string b) {
    for (;;) {
        std::size_t a_dot = a.rfind('.');
        std::size_t b_dot = b.rfind('.');
        if (a_dot != std::string::npos && b_dot != std::string::npos) {
            if (int order = CompareUrlKeys(a.c_str() + a_dot, b.c_str() + b_dot)) return Sign(order);
            a.resize(a_dot);
            b.resize(b_dot);
            continue;
        }
        if (a_dot == std::string::npos && b_dot == std::string::npos)
            return Sign(CompareUrlKeys(a.c_str(), b.c_str()));
        // One name still has a dot: its last label against the other whole;
        // on a tie the name without a dot first.
        bool a_has = a_dot != std::string::npos;
        int order = a_has ? CompareUrlKeys(a.c_str() + a_dot, b.c_str())
                          : CompareUrlKeys(a.c_str(), b.c_str() + b_dot);
        if (order) return Sign(order);
        return a_has ? 1 : -1;
    }
}

}  // namespace

// Gives -1, 0 or 1. Host, port and path are tried in that order, and a later one matters only when
// the earlier ones tie.
int CompareCacheEntries(UrlRecord* first, UrlRecord* second) {
    HostRecord* first_host = first->Name().GetHostRecord();
    HostRecord* second_host = second->Name().GetHostRecord();
    // Records that share a host record skip the text comparison and go straight to the port.
    if (first_host != second_host) {
        const char* a = first->Name().GetHostName();
        const char* b = second->Name().GetHostName();
        // A null host name counts as empty. This test must precede the others, which read the
        // strings.
        bool a_empty = !a || !*a;
        bool b_empty = !b || !*b;
        if (a_empty || b_empty) {
            // An empty host sorts first; if both are empty, the port decides.
            if (a_empty != b_empty) return a_empty ? -1 : 1;
        } else if (IsNumericHost(a) || IsNumericHost(b)) {
            // Numeric addresses sort before host names, so CompareNumericHosts never sees a mixed
            // pair.
            if (IsNumericHost(a) != IsNumericHost(b)) return IsNumericHost(a) ? -1 : 1;
            if (int order = CompareNumericHosts(a, b)) return order;
        } else if (int order = CompareHostNames(a, b)) {
            return order;
        }
    }
    int first_port = first->Name().GetPort();
    int second_port = second->Name().GetPort();
    if (first_port != second_port) return first_port < second_port ? -1 : 1;
    const char* a = first->Name().GetPath();
    const char* b = second->Name().GetPath();
    // A missing path sorts before a present one, and two missing paths tie.
    if (!a || !b) return !a && !b ? 0 : !a ? -1 : 1;
    return Sign(CompareUrlKeys(a, b));
}

// Hands WriteInternalPage a function that builds the text: it collects the matching records, sorts
// them and turns each into a table row. The function refers to page by reference, so it must not
// outlive this call.
int UrlManager::WriteCachePage(const UrlHandle& page) {
    return WriteInternalPage(page, [&] {
        std::vector<UrlRecord*> records;
        // Next() is given no position, so another walk of this table must not start inside the
        // loop.
        for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next()) {
            UrlLoadState* state = record->LoadState();
            // The order of the tests matters: state and Store() are each checked for null before
            // they are used. https URLs are left out, as the type must be exactly kUrlTypeHttp.
            if (record->Name().GetType() != kUrlTypeHttp || record->Name().HasPrivacyMark() || !state ||
                state->HasFlags(UrlLoadState::kRevalidate) || !state->Info() ||
                state->GetContentSize() == 0 || !state->Store() ||
                state->Store()->GetCacheType() != kCacheTypeDisk || record->GetLoadStatus() == kUrlNotLoaded)
                continue;
            // The list holds plain pointers and owns nothing; the records must stay alive until
            // the rows are written.
            records.push_back(record);
        }
        // Entries that compare as 0 keep the order in which the table gave them.
        std::stable_sort(records.begin(), records.end(),
                         [](UrlRecord* a, UrlRecord* b) { return CompareCacheEntries(a, b) < 0; });
        // The heading cells run name, size, address, and the rows below must keep that order.
        std::u16string text = InternalPageHead(page, StyleFilePrefText(kPrefCacheStyleFile)) + u"<title>" +
                              EscapedForHtml(LanguageText(kStringCacheTitle)) +
                              u"</title>\r\n</head>\r\n<body>\r\n<table>\r\n\r\n"
                              u"<tr>\r\n<td class=\"nameh\"><strong>" +
                              EscapedForHtml(LanguageText(kStringNameHeading)) +
                              u"</strong></td>\r\n<td class=\"sizeh\" align=\"right\"><strong>" +
                              EscapedForHtml(LanguageText(kStringSizeHeading)) +
                              u"</strong></td>\r\n<td class=\"addressh\"><strong>" +
                              EscapedForHtml(LanguageText(kStringAddressHeading)) + u"</strong></td>\r\n</tr>\r\n";
        for (UrlRecord* record : records) {
            UrlLoadState* state = record->LoadState();
            // Content held in memory and a store without a file name both end as null, and so get
            // the same "memory" cell.
            const char16_t* file = state->Store()->IsInMemory() ? nullptr : state->Store()->GetFileName();
            if (file)
                text += u"<tr>\r\n<td class=\"name\">" + EscapedForHtml(file) + u"</td>\r\n";
            else
                text +=
                    u"<tr><td class=\"memory\">" + EscapedForHtml(LanguageText(kStringMemoryOnly)) + u"</td>\r\n";
            std::string size = std::to_string(state->GetContentSize());
            // Escaped because it goes both into the href attribute and into the visible text. The
            // link therefore carries the same kUrlNameMaskedPassword form that is shown.
            std::u16string url = EscapedForHtml(record->Name().GetUniName(kUrlNameMaskedPassword));
            // The digits are ASCII, so widening them one by one gives correct 16-bit text.
            text += u"<td class=\"size\" align=\"right\">" + std::u16string(size.begin(), size.end()) +
                    u"\r\n<td class=\"address\"><a href=\"" + url + u"\">" + url + u"</a></tr>\r\n\r\n\r\n";
        }
        text += u"</table>";
        return text;
    });
}

}  // namespace velka
