#pragma once

#include <string>

#include "core/text/uni_text.h"
#include "platform/host/utf16.h"

// A text's characters; empty for a text that holds none.
inline std::u16string CharactersOf(const velka::UniText& text) {
    return text.Text() ? std::u16string(text.Text()) : std::u16string();
}

// A text in UTF-8; empty for a text that holds none.
inline std::string Utf8Of(const velka::UniText& text) {
    return host::ToUtf8(text.Text() ? text.Text() : u"");
}
