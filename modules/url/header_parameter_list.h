#pragma once

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "url/url_allocated.h"

namespace velka {

// One item of a header value: a name and, after "=", a value.
class HeaderParameter : public ListLink, public UrlAllocated {
public:
    const char* Name() const { return name_.Text(); }
    // Null when the item has no "=".
    const char* Value() const { return has_value_ ? value_.Text() : nullptr; }
    bool HasValue() const { return has_value_; }
    int ValueLength() const { return has_value_ ? value_.Length() : 0; }

private:
    friend class HeaderParameterList;
    ByteText name_;
    ByteText value_;
    bool has_value_ = false;
};

// The items of an 8-bit header value, split at its separators outside
// quoted strings, each trimmed of blanks; empty items are dropped.
class HeaderParameterList {
public:
    // Parsing flags.
    static constexpr int kSplitAtComma = 1;
    static constexpr int kSplitAtSemicolon = 2;
    static constexpr int kUnquoteValues = 8;
    static constexpr int kWholeItems = 0x10;
    // Rules of GetParameter.
    static constexpr int kAny = 0;
    static constexpr int kWithValue = 1;
    static constexpr int kWithoutValue = 2;

    HeaderParameterList() = default;
    ~HeaderParameterList() { items_.DeleteAll(); }
    HeaderParameterList(const HeaderParameterList&) = delete;
    HeaderParameterList& operator=(const HeaderParameterList&) = delete;

    // Replaces the items by those of the text (null: none); 0 or -2.
    [[nodiscard]] int Parse(const char* text, int flags);
    // The first item after the given one (null: from the start) whose name
    // equals the name without regard to ASCII case and that follows the
    // rule; null when none.
    const HeaderParameter* GetParameter(const char* name, int rule = kAny,
                                        const HeaderParameter* after = nullptr) const;
    const HeaderParameter* First() const { return static_cast<const HeaderParameter*>(items_.First()); }
    int Count() const { return items_.Count(); }

private:
    [[nodiscard]] int AddItem(const char* start, const char* end, int flags);

    ListHead items_;
};

}  // namespace velka
