#pragma once

#include "core/containers/list_link.h"
#include "core/heap_object.h"

namespace velka {

class HeaderParameterList;

// One header line of a response, a trailer or a MIME part: its name and
// value point into the text of its list (or into its own copy).
class ReceivedHeader : public ListLink, public HeapObject {
public:
    ReceivedHeader() = default;
    // Deletes the parameters and the own text.
    ~ReceivedHeader() override;

    // Everything before the colon, not trimmed; null when none.
    const char* Name() const { return name_; }
    // The value after the colon and its leading white space, continuation
    // lines included with their line ends; null when empty.
    const char* Value() const { return value_; }
    ReceivedHeader* Next() const { return static_cast<ReceivedHeader*>(ListLink::Next()); }

    // Splits the header that begins at text (the text runs to end) in
    // place; where the header after it begins (end when none does), or null
    // when the text held no header.
    char* Parse(char* text, char* end);
    // Parses the value into parameters with the table of names and the
    // flags (in-place flags are dropped); the list lives until the next call
    // or the header's end. Null when the header has no value or the parse
    // failed (reported to the memory manager).
    HeaderParameterList* GetParameters(const char* const* names, int count, int flags);

private:
    friend class ReceivedHeaderList;

    const char* name_ = nullptr;
    char* value_ = nullptr;
    HeaderParameterList* parameters_ = nullptr;
    char* own_text_ = nullptr;
};

}  // namespace velka
