/*
 * Turns a window's feature string into numbers and flags. The text is narrowed to bytes, split by
 * HeaderParameterList, and the known names are looked up and converted by LeadingNumber or
 * YesOrNo. The defaults are written first, so they also stand when memory runs out.
 */
#include "dom/window/window_features.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/status.h"
#include "netbase/headers/header_parameter_list.h"

namespace velka {

namespace {

// The leading decimal number of the text after optional blanks and a sign,
// held to the range of int; 0 without digits.
int LeadingNumber(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held at each step so that long digit runs cannot overflow. The extra one lets the
        // smallest int through: "-2147483648" is kept, while "2147483648" becomes 2147483647
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int YesOrNo(const char* text) {
    // An exact comparison: "YES" gives 0.
    return text && (std::strcmp(text, "yes") == 0 || std::strcmp(text, "1") == 0) ? 1 : 0;
}

}  // namespace

int ParseWindowFeatures(const char16_t* text, WindowFeatures& out) {
    out = WindowFeatures{-1, -1, 0, 0, 0, 0};
    // Characters above Latin-1 become '?': none of them may pass for a
    // separator or a digit.
    std::string narrow;
    try {
        // Plain truncation would turn U+012C into a comma (0x2C) and U+0130 into the digit 0
        // (0x30).
        for (; text && *text; ++text) narrow += *text <= 0xFF ? static_cast<char>(*text) : '?';
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    HeaderParameterList items;
    if (items.Parse(narrow.c_str(), HeaderParameterList::kSplitAtComma | HeaderParameterList::kBlankEndsItem |
                                             HeaderParameterList::kValueAtEquals) < 0)
        return kStatusOutOfMemory;
    struct Number {
        const char* name;
        int* field;
    };
    for (const Number& number : {Number{"height", &out.height}, Number{"left", &out.left},
                                 Number{"top", &out.top}, Number{"width", &out.width}}) {
        // An item without digits sets 0, so a bare "left" gives 0 and not the absent value -1.
        if (const HeaderParameter* item = items.GetParameter(number.name)) *number.field = LeadingNumber(item->Value());
    }
    if (const HeaderParameter* item = items.GetParameter("location")) out.location = YesOrNo(item->Value());
    if (const HeaderParameter* item = items.GetParameter("scrollbars")) out.scrollbars = YesOrNo(item->Value());
    return kStatusOk;
}

}  // namespace velka
