/*
 * Rewrites text unit by unit so that markup characters become character references; HtmlSafe does
 * the same work into a fresh string.
 */
#include "url/pages/html_safe_text.h"

namespace velka {

void AppendHtmlSafe(std::u16string& out, std::u16string_view text) {
    // The text must not be a view of out itself, whose storage can move as it grows.
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\'':
                out += u"&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
}

std::u16string HtmlSafe(std::u16string_view text) {
    std::u16string out;
    AppendHtmlSafe(out, text);
    return out;
}

}  // namespace velka
