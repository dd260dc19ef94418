/*
 * Parses header text into linked items that point into one text buffer, and looks items up by
 * name. Parse clears the list, copies or adopts the text, and then appends one item for each
 * result of the scanner. The 8-bit list also maps names to its table of known names and can have
 * extended parameters assembled before the remaining values are unquoted. Items are valid only
 * until the next Parse or the end of the list, as both release the items and any text the list
 * owns.
 */
#include "netbase/headers/header_parameter_list.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "core/status.h"
#include "core/text/text_allocation.h"
#include "netbase/headers/extended_parameter_decoder.h"
#include "netbase/headers/parameter_scanner.h"

namespace velka {

namespace {

template <typename Char>
std::size_t TextLength(const Char* text) {
    return std::basic_string_view<Char>(text).size();
}

// Makes the list's text the caller's buffer (owned or borrowed, by the
// flags) or a copy of it; -2 when the copy cannot be made.
template <typename Char>
int AdoptText(Char* text, std::size_t length, int flags, Char*& list_text, bool& borrowed) {
    if (flags & (HeaderParameterFlags::kTakeBuffer | HeaderParameterFlags::kBorrowBuffer)) {
        list_text = text;
        // When both flags are set, taking wins and the list frees the buffer.
        borrowed = !(flags & HeaderParameterFlags::kTakeBuffer);
        return kStatusOk;
    }
    Char* copy = TryAllocateArray<Char>(length + 1);
    if (!copy) return kStatusOutOfMemory;
    std::memcpy(copy, text, (length + 1) * sizeof(Char));
    list_text = copy;
    borrowed = false;
    return kStatusOk;
}

template <typename Char>
void ForgetText(Char*& text, bool& borrowed) {
    if (!borrowed) Deallocate(text);
    text = nullptr;
    borrowed = false;
}

// The flags of an item: the first one of a challenge is a bare token.
int ItemFlags(int flags, bool first) {
    // The caller's flags are replaced, not extended, so for "Basic realm=x" the first item ends at
    // the blank and no other flag applies to it.
    return first && (flags & HeaderParameterFlags::kBareFirstItem) ? HeaderParameterFlags::kBlankEndsItem : flags;
}

bool FollowsRule(const HeaderParameter& item, int rule) {
    switch (rule) {
        case HeaderParameterFlags::kAny:
            return true;
        case HeaderParameterFlags::kWithValue:
            return item.HasValue();
        case HeaderParameterFlags::kWithoutValue:
            return !item.HasValue();
        default:
            return false;
    }
}

}  // namespace

int CompareNamesNoCase(const char* const* a, const char* const* b) {
    if (*a == *b) return 0;
    return strcasecmp(*a, *b);
}

int CompareNames(const char* const* a, const char* const* b) {
    if (*a == *b) return 0;
    return std::strcmp(*a, *b);
}

const char* FindKnownName(const char* const* table, int count, const char* name) {
    if (!table || count <= 0 || !name) return nullptr;
    // A name that already is a table entry is recognised by its pointer, without comparing any
    // text.
    for (int i = 0; i < count; ++i)
        if (table[i] == name) return name;
    // This search relies on the table's caseless order. With "charset", "filename", "name",
    // looking up "FileName" hits the middle entry at once and answers the table's own pointer, not
    // the caller's.
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareNamesNoCase(&name, &table[middle]);
        if (order == 0) return table[middle];
        if (order < 0) high = middle - 1;
        else low = middle + 1;
    }
    return nullptr;
}

HeaderParameterList::~HeaderParameterList() {
    Clear();
}

void HeaderParameterList::Clear() {
    // The items go first because they point into the text released next.
    DeleteAll();
    ForgetText(text_, borrowed_);
}

int HeaderParameterList::Parse(const char* text, int flags) {
    // Without the two buffer flags AdoptText makes a copy, so the parser works on that and not on
    // the caller's constant text.
    return Parse(const_cast<char*>(text), flags & ~(kTakeBuffer | kBorrowBuffer));
}

int HeaderParameterList::Parse(char* text, int flags) {
    // This frees the text the list owns, so the argument must not point into the list's own
    // earlier text.
    Clear();
    if (!text) return kStatusOk;
    const std::size_t length = TextLength(text);
    VELKA_RETURN_IF_FAILED(AdoptText(text, length, flags, text_, borrowed_));
    // Extended parameters are assembled from their quoted sections, so
    // quotes go only once that is done.
    const bool unquote_afterwards = (flags & kExtendedParameters) && (flags & kUnquoteValues);
    const int item_flags = unquote_afterwards ? flags & ~kUnquoteValues : flags;
    ParameterScanner<char, false> scanner(text_, text_ + length);
    using Scanner = ParameterScanner<char, false>;
    Scanner::Item parsed;
    for (bool first = true; scanner.Next(ItemFlags(item_flags, first), parsed) == Scanner::Result::kItem;
         first = false) {
        auto* item = NewOrNull<HeaderParameter>();
        // Leaving here skips assembly and unquoting, so the items kept so far hold their values as
        // scanned.
        if (!item) return kStatusOutOfMemory;
        // Sharing the table's pointer is what lets GetParameter find the item by comparing
        // pointers.
        const char* known = FindKnownName(known_names_, known_count_, parsed.name);
        item->name_ = known ? known : parsed.name;
        item->value_ = parsed.value;
        item->has_value_ = parsed.has_value;
        item->AppendTo(this);
    }
    int status = kStatusOk;
    if (flags & kExtendedParameters) status = ExtendedParameterDecoder(*this).Decode();
    // This runs even when Decode failed, so the plain items that remain are still unquoted.
    // Assembled parameters are left out: a quotation mark decoded from %22 belongs to their value,
    // and Unquote would drop it.
    if (unquote_afterwards) {
        for (HeaderParameter* item = First(); item; item = item->Next())
            if (!dynamic_cast<ExtendedHeaderParameter*>(item)) item->Unquote();
    }
    return status;
}

HeaderParameter* HeaderParameterList::GetParameter(const char* name, int rule, const HeaderParameter* after,
                                                   bool use_interned) const {
    if (!name) {
        if (!after) return First();
        if (!after->Name()) return after->Next();
        name = after->Name();
    } else if (!*name) {
        return after ? after->Next() : First();
    }
    // Starting behind `after` lets a caller walk through duplicates: in "a=1; b=2; a=3" a search
    // for "a" finds the first item, and passing that item back finds the third.
    HeaderParameter* start = after ? after->Next() : First();
    // If no item carries the table's pointer, the search goes on by text below. That also reaches
    // assembled parameters, whose names are their own copies.
    if (use_interned) {
        if (const char* known = FindKnownName(known_names_, known_count_, name)) {
            for (HeaderParameter* item = start; item; item = item->Next())
                if (item->Name() == known) return item;
        }
    }
    for (HeaderParameter* item = start; item; item = item->Next()) {
        if (item->Name() && strcasecmp(item->Name(), name) == 0 && FollowsRule(*item, rule)) return item;
    }
    return nullptr;
}

WideHeaderParameterList::~WideHeaderParameterList() {
    Clear();
}

void WideHeaderParameterList::Clear() {
    // As in the 8-bit list, the items must go before the text they point into.
    DeleteAll();
    ForgetText(text_, borrowed_);
}

int WideHeaderParameterList::Parse(const char16_t* text, int flags) {
    return Parse(const_cast<char16_t*>(text), flags & ~(kTakeBuffer | kBorrowBuffer));
}

int WideHeaderParameterList::Parse(char16_t* text, int flags) {
    // The same rule holds as for the 8-bit Parse: the argument must not lie in text this list
    // owns, which is freed here.
    Clear();
    if (!text) return kStatusOk;
    const std::size_t length = TextLength(text);
    VELKA_RETURN_IF_FAILED(AdoptText(text, length, flags, text_, borrowed_));
    using Scanner = ParameterScanner<char16_t, true>;
    Scanner scanner(text_, text_ + length);
    Scanner::Item parsed;
    for (bool first = true; scanner.Next(ItemFlags(flags, first), parsed) == Scanner::Result::kItem; first = false) {
        auto* item = NewOrNull<WideHeaderParameter>();
        // The items appended before the failure stay in the list, and their text stays with them.
        if (!item) return kStatusOutOfMemory;
        item->name_ = parsed.name;
        item->value_ = parsed.value;
        item->has_value_ = parsed.has_value;
        item->AppendTo(this);
    }
    return kStatusOk;
}

}  // namespace velka
