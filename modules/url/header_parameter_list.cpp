/*
 * Splits a header value into name and value items and finds them by name. Parse walks the text
 * once and hands each stretch between separators to AddItem, which trims it, cuts it at the first
 * "=" and appends it to items_. The list owns its items, so a pointer from GetParameter is good
 * only until the next Parse.
 */
#include "url/header_parameter_list.h"

#include <strings.h>

#include "core/status.h"

namespace velka {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void Trim(const char*& start, const char*& end) {
    while (start < end && IsBlank(*start)) ++start;
    while (end > start && IsBlank(end[-1])) --end;
}

bool IsSeparator(char c, int flags) {
    return ((flags & HeaderParameterList::kSplitAtComma) && c == ',') ||
           ((flags & HeaderParameterList::kSplitAtSemicolon) && c == ';');
}

}  // namespace

int HeaderParameterList::Parse(const char* text, int flags) {
    items_.DeleteAll();
    if (!text) return kStatusOk;
    const char* start = text;
    bool quoted = false;
    for (const char* p = text;; ++p) {
        if (*p == '"') quoted = !quoted;
        // With semicolons as separators, a=1; b="x;y" gives two items. The final zero ends an item
        // even inside an open quote.
        if (*p && (quoted || !IsSeparator(*p, flags))) {
            // Skips the escaped character, so \" does not close the string. The test of p[1] keeps
            // the loop from stepping over the final zero.
            if (*p == '\\' && quoted && p[1]) ++p;
            continue;
        }
        VELKA_RETURN_IF_FAILED(AddItem(start, p, flags));
        if (!*p) break;
        start = p + 1;
    }
    return kStatusOk;
}

int HeaderParameterList::AddItem(const char* start, const char* end, int flags) {
    Trim(start, end);
    if (start == end) return kStatusOk;
    auto* item = NewOrNull<HeaderParameter>();
    if (!item) return kStatusOutOfMemory;
    const char* name_end = end;
    if (!(flags & kWholeItems)) {
        for (const char* p = start; p < end; ++p) {
            if (*p == '=') {
                // Only the first "=" splits: a=b=c has the name a and the value b=c.
                name_end = p;
                break;
            }
        }
    }
    const char* value = name_end < end ? name_end + 1 : end;
    const char* value_end = end;
    Trim(start, name_end);
    Trim(value, value_end);
    // Two characters are needed, so a lone quote stays as it is, while "" becomes an empty value.
    // Backslashes inside are kept.
    if ((flags & kUnquoteValues) && value_end - value >= 2 && *value == '"' && value_end[-1] == '"') {
        ++value;
        --value_end;
    }
    int status = item->name_.SetText(start, static_cast<int>(name_end - start));
    if (status >= 0 && name_end < end) {
        item->has_value_ = true;
        status = item->value_.SetText(value, static_cast<int>(value_end - value));
    }
    if (status < 0) {
        // Not yet in the list, so it must be deleted here; items added earlier stay.
        delete item;
        return status;
    }
    item->AppendTo(&items_);
    return kStatusOk;
}

const HeaderParameter* HeaderParameterList::GetParameter(const char* name, int rule,
                                                         const HeaderParameter* after) const {
    // Passing the last result as after finds the next item of the same name.
    const ListLink* link = after ? after->Next() : items_.First();
    for (; link; link = link->Next()) {
        auto* item = static_cast<const HeaderParameter*>(link);
        if (rule == kWithValue && !item->has_value_) continue;
        if (rule == kWithoutValue && item->has_value_) continue;
        if (name && item->Name() && strcasecmp(item->Name(), name) == 0) return item;
    }
    return nullptr;
}

}  // namespace velka
