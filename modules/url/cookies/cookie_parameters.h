#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velka {

// One parameter of a cookie text: a name with an optional "=" value, both
// without surrounding white space. The views point into the parsed text.
struct CookieParameter {
    std::string_view name;
    std::string_view value;
    bool has_value = false;
};

// Splits a text at the separator into its items, white space around them
// removed and empty items left out. A double quote that opens a value (right
// after "=" and any blanks) runs to its closing quote, so separators inside
// quoted values do not split; an unclosed one runs to the end of the text.
std::vector<std::string_view> SplitCookieItems(std::string_view text, char separator);

// The ";"-separated parameters of one cookie text, in text order; the first
// is the cookie's NAME=VALUE pair.
std::vector<CookieParameter> ParseCookieParameters(std::string_view text);

// The first parameter after the NAME=VALUE pair with the name, compared
// without regard to ASCII case; null when there is none.
const CookieParameter* FindCookieAttribute(const std::vector<CookieParameter>& parameters, std::string_view name);

// The value with every double quote removed and a backslash taking the
// character after it literally (a backslash before a control character or
// at the end stays).
std::string UnquoteCookieValue(std::string_view value);

}  // namespace velka
