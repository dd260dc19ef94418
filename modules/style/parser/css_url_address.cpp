#include "style/parser/css_url_address.h"

#include "url/records/url_handle.h"
#include "url/records/url_manager.h"

namespace velka {

void ResolveCssUrl(UrlHandle& out, const UrlHandle* base, const char16_t* text) {
    out = UrlHandle();
    if (!g_url_manager || !text) return;
    if (base && !base->IsEmpty())
        g_url_manager->GetRelativeUrl(*base, text, false, out);
    else
        g_url_manager->GetUrl(text, out);
}

char16_t* CssUrlAddress(const UrlHandle* /*base*/, const char16_t* /*text*/) { return nullptr; }

}  // namespace velka
