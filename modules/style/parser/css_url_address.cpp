/*
 * Resolves the text of a url() through the URL manager and hands back the full address, fragment
 * included, as a block that the caller has to free or pass on.
 */
#include "style/parser/css_url_address.h"

#include <string>

#include "core/text/text_allocation.h"
#include "url/names/url_name.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

void ResolveCssUrl(UrlHandle& out, const UrlHandle* base, const char16_t* text) {
    // Cleared first, so that an old URL in the caller's handle does not survive the early return
    // below.
    out = UrlHandle();
    if (!GlobalUrlManager || !text) return;
    if (base && !base->IsEmpty())
        GlobalUrlManager->GetRelativeUrl(*base, text, false, out);
    else
        GlobalUrlManager->GetUrl(text, out);
}

char16_t* CssUrlAddress(const UrlHandle* base, const char16_t* text) {
    UrlHandle url;
    ResolveCssUrl(url, base, text);
    if (url.IsEmpty()) return nullptr;
    const char16_t* name = url.Record()->Name().GetUniName(kUrlNameFull, url.GetFragmentName());
    if (!name || !*name) return nullptr;
    const std::size_t length = std::char_traits<char16_t>::length(name);
    // The extra unit is for the terminator, which is copied along.
    char16_t* address = TryAllocateArray<char16_t>(length + 1);
    if (address) std::char_traits<char16_t>::copy(address, name, length + 1);
    return address;
}

}  // namespace velka
