/*
 * Turns typed text into a URL by trying a fixed series of rules, where the first match gives the
 * answer, so their order matters. Backslashes are turned first, then come paths, service host
 * names, file forms and the about words, and last the part before the first colon is judged as a
 * scheme. CompleteTypedAddress keeps empty text away from these rules and turns a failed
 * allocation into a thrown status.
 */
#include "url/names/typed_address.h"

#include <new>
#include <string>

#include "core/status.h"
#include "core/text/uni_text.h"
#include "url/records/url_manager.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

using Text = std::u16string;

char16_t UpperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

// True when the text starts with the upper-case keyword, ASCII letters
// compared without case.
bool StartsWithKeyword(const Text& text, const char* keyword) {
    std::size_t i = 0;
    for (; keyword[i]; ++i) {
        if (i >= text.size() || UpperAscii(text[i]) != static_cast<char16_t>(keyword[i])) return false;
    }
    return true;
}

bool EqualsKeyword(const Text& text, const char* keyword) {
    return StartsWithKeyword(text, keyword) && text.size() == std::char_traits<char>::length(keyword);
}

// "WWW." and the like in front, or the word alone.
bool IsHostOfService(const Text& text, const char* word, const char* word_with_dot) {
    return StartsWithKeyword(text, word_with_dot) || EqualsKeyword(text, word);
}

Text Complete(Text text) {
    if (!StartsWithKeyword(text, "JAVASCRIPT:")) {
        // Backslashes become slashes only before the "?", since a query may carry them as data.
        // Without a "?" find gives npos and the whole text is covered. Script text is left as
        // typed.
        std::size_t query = text.find(u'?');
        for (std::size_t i = 0; i < text.size() && i < query; ++i) {
            if (text[i] == u'\\') text[i] = u'/';
        }
    }
    if (text[0] == u'/') return u"file://localhost" + text;
    if (IsHostOfService(text, "WWW", "WWW.")) return u"http://" + text;
    if (IsHostOfService(text, "GOPHER", "GOPHER.")) return u"gopher://" + text;
    if (IsHostOfService(text, "WAIS", "WAIS.")) return u"wais://" + text;
    if (StartsWithKeyword(text, "FILE:") && (text.size() == 5 || text[5] != u'/')) {
        return u"file://localhost/" + text.substr(5);
    }
    if (StartsWithKeyword(text, "FILE:///") && !StartsWithKeyword(text, "FILE:////")) {
        Text answer = u"file://localhost/" + text.substr(8);
        if (answer.size() > 18 && answer[18] == u'|') answer[18] = u':';
        return answer;
    }
    if (EqualsKeyword(text, "ABOUT:") || EqualsKeyword(text, "ABOUT:VELKA")) return u"velka:about";
    std::size_t colon = text.find(u':');
    if (colon == Text::npos) return u"http://" + text;
    Text scheme = text.substr(0, colon);
    bool slashes = text.compare(colon + 1, 2, u"//") == 0;
    if ((scheme == u"http" || scheme == u"https") && !slashes) {
        std::size_t rest = colon + 1;
        if (rest < text.size() && text[rest] == u'/') ++rest;
        return scheme + u"://" + text.substr(rest);
    }
    bool known = UrlManager::LookupUniScheme(scheme.c_str()) != kUrlTypeUnknown;
    if (!known && colon + 1 < text.size() && text[colon + 1] >= u'0' && text[colon + 1] <= u'9') {
        return u"http://" + text;
    }
    return text;
}

}  // namespace

int CompleteTypedAddress(const char16_t* typed, UniText& out) {
    if (!typed || !*typed) return 0;
    try {
        Text answer = Complete(Text(typed));
        ThrowIfFailed(out.SetText(answer.c_str(), static_cast<int>(answer.size())));
    } catch (const std::bad_alloc&) {
        ThrowStatus(kStatusOutOfMemory);
    }
    return 1;
}

}  // namespace velka
