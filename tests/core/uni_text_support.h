#pragma once

#include <string>

#include "core/text/uni_text.h"

namespace velka::testing {

// A text's characters for comparisons; "<null>" for a text that holds none.
inline std::u16string Of(const UniText& text) {
    return text.Text() ? std::u16string(text.Text()) : std::u16string(u"<null>");
}

}  // namespace velka::testing
