#pragma once

#include "netbase/headers/header_parameter_list.h"

namespace velka {

// Splits one item after another off a header value, in place: every item's
// name and value end with a terminator written over the character that
// ended them. The text runs to `end` (terminators written meanwhile do not
// end it). Shared by the 8-bit and the 16-bit lists; the 16-bit text knows
// no backslash escapes, does not check names and unquoted values for quotes,
// and lets the lenient blanks after "=" include line ends.
template <typename Char, bool kWide>
class ParameterScanner {
public:
    enum class Result { kItem, kEnd, kMalformed };

    struct Item {
        Char* name = nullptr;
        Char* value = nullptr;
        bool has_value = false;
    };

    ParameterScanner(Char* text, Char* end) : cursor_(text), end_(end) {}

    // The next item, parsed with the flags.
    Result Next(int flags, Item& item);

private:
    static bool IsWhite(Char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsSeparator(Char c, int flags) {
        return ((flags & HeaderParameterFlags::kSplitAtComma) && c == ',') ||
               ((flags & HeaderParameterFlags::kSplitAtSemicolon) && c == ';');
    }
    // The item-end set: line ends, the separators and, with kBlankEndsItem,
    // blank and tab.
    static bool EndsItem(Char c, int flags) {
        return c == '\r' || c == '\n' || IsSeparator(c, flags) ||
               ((flags & HeaderParameterFlags::kBlankEndsItem) && (c == ' ' || c == '\t'));
    }
    // Where the quoted string that starts at `open` ends (its closing
    // quote), or end_ when the text ends inside it.
    Char* ClosingQuote(Char* open) const;
    // Ends the value at `stop` and moves the cursor to the next item.
    void EndValue(Char* stop, int flags);

    Char* cursor_;
    Char* end_;
};

template <typename Char, bool kWide>
Char* ParameterScanner<Char, kWide>::ClosingQuote(Char* open) const {
    Char* p = open + 1;
    while (p < end_ && *p != '"') {
        // An escape passes over two characters, except that a backslash
        // before the text's last character passes over itself only, so that
        // a final backslash-quote still closes the string.
        if (!kWide && *p == '\\' && p + 2 < end_) p += 2;
        else ++p;
    }
    return p;
}

template <typename Char, bool kWide>
void ParameterScanner<Char, kWide>::EndValue(Char* stop, int flags) {
    if (stop >= end_) {
        cursor_ = end_;
        return;
    }
    const Char ending = *stop;
    *stop = 0;
    Char* p = stop + 1;
    if (!EndsItem(ending, flags)) {
        // Text after a closing quote or after white space that ended the
        // value is ignored up to the end of the item.
        while (p < end_ && !EndsItem(*p, flags)) ++p;
        if (p < end_) ++p;
    }
    cursor_ = p;
}

template <typename Char, bool kWide>
typename ParameterScanner<Char, kWide>::Result ParameterScanner<Char, kWide>::Next(int flags, Item& item) {
    item = Item();
    while (cursor_ < end_ && (IsWhite(*cursor_) || IsSeparator(*cursor_, flags))) ++cursor_;
    if (cursor_ >= end_) return Result::kEnd;
    const bool lenient = flags & HeaderParameterFlags::kLenient;
    const bool value_only = flags & HeaderParameterFlags::kValueOnly;
    Char* p = cursor_;
    if (!value_only) {
        item.name = p;
        while (p < end_ && *p != '=' && !IsWhite(*p) && !IsSeparator(*p, flags)) {
            if (!kWide && *p == '"') return Result::kMalformed;
            ++p;
        }
        if (p >= end_) {
            cursor_ = end_;
            return Result::kItem;
        }
        Char* name_end = p;
        if (*p != '=' && lenient && !EndsItem(*p, flags)) {
            Char* look = p + 1;
            while (look < end_ && (IsWhite(*look) || IsSeparator(*look, flags))) ++look;
            if (look < end_ && *look == '=') p = look;
        }
        const bool equals = *p == '=';
        *name_end = 0;
        if (!equals) {
            cursor_ = name_end + 1;
            return Result::kItem;
        }
        item.has_value = true;
        ++p;
        // Blanks after "=" go before the value; the lenient 16-bit lists
        // pass over line ends there too.
        while (!(flags & HeaderParameterFlags::kValueAtEquals) && p < end_ &&
               (*p == ' ' || *p == '\t' || (kWide && lenient && (*p == '\r' || *p == '\n'))))
            ++p;
    }
    item.value = p;
    Char* stop;
    if (p < end_ && *p == '"') {
        Char* close = ClosingQuote(p);
        if (close >= end_) return Result::kMalformed;
        if (flags & HeaderParameterFlags::kUnquoteValues) {
            item.value = p + 1;
            stop = close;
        } else {
            stop = close + 1;
        }
    } else {
        stop = p;
        while (stop < end_ && !(lenient ? EndsItem(*stop, flags) : (IsWhite(*stop) || IsSeparator(*stop, flags)))) {
            if (!kWide && *stop == '"') return Result::kMalformed;
            ++stop;
        }
        if (lenient) {
            Char* trimmed = stop;
            while (trimmed > item.value && (trimmed[-1] == ' ' || trimmed[-1] == '\t')) *--trimmed = 0;
        }
    }
    if (value_only) item.name = item.value;
    EndValue(stop, flags);
    return Result::kItem;
}

}  // namespace velka
