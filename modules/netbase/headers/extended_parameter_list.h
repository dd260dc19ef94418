#pragma once

#include "netbase/headers/header_element.h"

namespace velka {

// One header parameter written as RFC 2231 sections, one section per
// folded line ("; " CR LF and a blank between them): plain (name=value),
// quoted, or encoded with its charset (name*=charset''%XX...) when the value
// holds bytes that a quoted string cannot carry or is long.
class ExtendedParameterList : public HeaderElementList {
public:
    ExtendedParameterList() : HeaderElementList(HeaderSeparator::kSemicolonFold) {}

    // The value encoded in the charset ("utf-8" when none is given or it is
    // "utf-16"), then added as AddEncodedParameter does. Throws -2 when no
    // encoder can be made.
    void AddWideParameter(const char* name, const char16_t* value, const char* charset);
    // Adds the sections of a value of n bytes in the charset (never empty).
    // Throws -4 for a name, or in the encoded form a charset, of more than
    // 2028 bytes.
    void AddEncodedParameter(const char* name, const char* value, int n, const char* charset);
};

}  // namespace velka
