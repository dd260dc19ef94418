#include "style/parser/css_url_address.h"

#include "url/records/url_handle.h"
#include "url/records/url_manager.h"

namespace velka {

void ResolveCssUrl(UrlHandle& out, const UrlHandle* base, const char16_t* text) {
    out = UrlHandle();
    if (!GlobalUrlManager || !text) return;
    if (base && !base->IsEmpty())
        GlobalUrlManager->GetRelativeUrl(*base, text, false, out);
    else
        GlobalUrlManager->GetUrl(text, out);
}

char16_t* CssUrlAddress(const UrlHandle* /*base*/, const char16_t* /*text*/) { return nullptr; }

}  // namespace velka
