#pragma once

#include <string>
#include <string_view>

namespace velka {

// Appends the text made safe for HTML markup, in element content and in
// quoted attribute values alike: "&", "<", ">", the double quote and the
// apostrophe become character references.
void AppendHtmlSafe(std::u16string& out, std::u16string_view text);
std::u16string HtmlSafe(std::u16string_view text);

}  // namespace velka
