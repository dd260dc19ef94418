/*
 * Takes cookie text apart into items, names and values without copying it. ParseCookieParameters
 * splits with SplitCookieItems, whose separator search steps over quoted values, and
 * FindCookieAttribute then looks names up in the result. The views point into the caller's text,
 * which must outlive them; UnquoteCookieValue is the step that makes a copy.
 */
#include "url/cookies/cookie_parameters.h"

#include <strings.h>

namespace velka {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The index after the quoted string that opens at start: past its closing
// quote, or the end of the text when it is not closed.
std::size_t SkipQuoted(std::string_view text, std::size_t start) {
    // A backslash takes the next character with it, so an escaped quote does not close the string.
    std::size_t i = start + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' && i + 2 < text.size() ? 2 : 1;
    return i < text.size() ? i + 1 : text.size();
}

// The index of the next separator at or after start outside quoted values;
// the end of the text when none follows.
std::size_t FindSeparator(std::string_view text, std::size_t start, char separator) {
    std::size_t i = start;
    while (i < text.size() && text[i] != separator) {
        // Quotes count only right after "=". In a="x;y"; b the ";" at index 4 is skipped and the
        // one at index 7 is found.
        if (text[i] != '=') {
            ++i;
            continue;
        }
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] == '"') i = SkipQuoted(text, i);
    }
    return i;
}

}  // namespace

std::vector<std::string_view> SplitCookieItems(std::string_view text, char separator) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    // Equality is allowed so that an end at the last character still gives one final, empty item,
    // which is dropped; end + 1 then passes the size and stops the loop.
    while (start <= text.size()) {
        std::size_t end = FindSeparator(text, start, separator);
        std::string_view item = Trim(text.substr(start, end - start));
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

std::vector<CookieParameter> ParseCookieParameters(std::string_view text) {
    std::vector<CookieParameter> parameters;
    for (std::string_view item : SplitCookieItems(text, ';')) {
        CookieParameter parameter;
        // The first "=" divides, so "a=b=c" has the name "a" and the value "b=c".
        std::size_t equals = item.find('=');
        parameter.name = Trim(item.substr(0, equals));
        if (equals != std::string_view::npos) {
            parameter.value = Trim(item.substr(equals + 1));
            parameter.has_value = true;
        }
        parameters.push_back(parameter);
    }
    return parameters;
}

const CookieParameter* FindCookieAttribute(const std::vector<CookieParameter>& parameters, std::string_view name) {
    // Starting at 1 keeps a cookie that is itself named "Path" from being read as an attribute. Of
    // duplicates the first wins.
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        std::string_view candidate = parameters[i].name;
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0)
            return &parameters[i];
    }
    return nullptr;
}

std::string UnquoteCookieValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') continue;
        // The escaped character is appended without the quote test, so \" yields a quote. The cast
        // keeps bytes above 127 from comparing as negative.
        if (c == '\\' && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) > 31) c = value[++i];
        out += c;
    }
    return out;
}

}  // namespace velka
