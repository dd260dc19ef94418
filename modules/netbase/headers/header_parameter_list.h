#pragma once

#include "core/containers/list_head.h"
#include "netbase/headers/header_parameter.h"

namespace velka {

// The flags of the parameter lists' Parse and the rules of GetParameter.
struct HeaderParameterFlags {
    // Bits 0 and 1: the separators that end an item.
    static constexpr int kSplitAtComma = 0x1;
    static constexpr int kSplitAtSemicolon = 0x2;
    // Blank and tab end an item too.
    static constexpr int kBlankEndsItem = 0x4;
    // A quoted value loses its enclosing quotes.
    static constexpr int kUnquoteValues = 0x8;
    // Every item is one token: name and value are the same text.
    static constexpr int kValueOnly = 0x10;
    // Blanks may stand around "="; an unquoted value runs to the end of its
    // item, trailing blanks removed.
    static constexpr int kLenient = 0x20;
    // The first item is a bare token ended by white space (the scheme of an
    // authentication challenge).
    static constexpr int kBareFirstItem = 0x40;
    // A blank right after "=" is not passed over: with kBlankEndsItem it
    // leaves the value empty (the feature strings of window.open).
    static constexpr int kValueAtEquals = 0x80;
    // The caller's buffer is parsed in place: the list frees it (it must
    // come from the program's allocation function), or the caller keeps it.
    static constexpr int kTakeBuffer = 0x100;
    static constexpr int kBorrowBuffer = 0x200;
    // RFC 2231 extended parameters are assembled after parsing.
    static constexpr int kExtendedParameters = 0x1000;

    // Rules of GetParameter.
    static constexpr int kAny = 0;
    static constexpr int kWithValue = 1;
    static constexpr int kWithoutValue = 2;
};

// Comparisons of two name pointers for a binary search over a table of
// names: 0 when the pointers are equal, else the texts compared without
// regard to ASCII case, or exactly.
int CompareNamesNoCase(const char* const* a, const char* const* b);
int CompareNames(const char* const* a, const char* const* b);
// The entry of a table of names sorted without regard to case that equals
// the name in that way (the name's own pointer first); null when none.
const char* FindKnownName(const char* const* table, int count, const char* name);

// An 8-bit header value parsed into its items, in text order. The list owns
// its items and, unless it is borrowed, the text they point into.
class HeaderParameterList : public ListHead, public HeaderParameterFlags {
public:
    HeaderParameterList() = default;
    // With a table of known names, sorted without regard to case: item names
    // that the table knows point at its entries.
    HeaderParameterList(const char* const* known_names, int known_count)
        : known_names_(known_names), known_count_(known_count) {}
    ~HeaderParameterList() override;

    // Replaces the items by those of the text (null: none). Malformed text (a
    // quote in a name or in an unquoted value, a quoted string without its
    // end) ends the list before the bad item. 0, or -2 when memory ran out
    // (the items parsed so far stay).
    [[nodiscard]] int Parse(char* text, int flags);
    [[nodiscard]] int Parse(const char* text, int flags);

    // The first item after `after` (null: from the start) of that name,
    // without regard to case, whose value follows the rule. A null name is
    // `after`'s name (without `after`, the first item); an empty name
    // answers the item after `after`. With use_interned and a table that
    // knows the name, an item carrying the table's entry is found first,
    // whatever the rule.
    HeaderParameter* GetParameter(const char* name, int rule = kAny, const HeaderParameter* after = nullptr,
                                  bool use_interned = false) const;

    HeaderParameter* First() const { return static_cast<HeaderParameter*>(ListHead::First()); }

private:
    void Clear();

    const char* const* known_names_ = nullptr;
    int known_count_ = 0;
    char* text_ = nullptr;
    bool borrowed_ = false;
};

// The 16-bit twin, without extended parameters and known names; a quoted
// value runs to the next quote (no escapes).
class WideHeaderParameterList : public ListHead, public HeaderParameterFlags {
public:
    WideHeaderParameterList() = default;
    ~WideHeaderParameterList() override;

    [[nodiscard]] int Parse(char16_t* text, int flags);
    [[nodiscard]] int Parse(const char16_t* text, int flags);

    WideHeaderParameter* First() const { return static_cast<WideHeaderParameter*>(ListHead::First()); }

private:
    void Clear();

    char16_t* text_ = nullptr;
    bool borrowed_ = false;
};

}  // namespace velka
