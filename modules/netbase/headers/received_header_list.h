#pragma once

#include "core/containers/list_head.h"
#include "netbase/headers/received_header.h"

namespace velka {

// The header lines of a response, a trailer or a MIME part in the order
// they came, split in place in one text. With a table of known names (sorted
// without regard to case) the names it knows point at its entries, so that
// lookups by those names compare pointers.
class ReceivedHeaderList : public ListHead {
public:
    // How ParseHeaderBlock treats the text: a copy of its own, the caller's
    // buffer taken over (it comes from the program's allocation function),
    // or the caller's buffer used in place and left to the caller.
    static constexpr int kCopyText = 0;
    static constexpr int kTakeText = 1;
    static constexpr int kBorrowText = 2;
    // How FindHeader compares names.
    static constexpr int kByKnownName = 1;
    static constexpr int kByText = 2;

    ReceivedHeaderList() = default;
    ~ReceivedHeaderList() override;

    // Stores the table; the names of the headers already listed that it
    // knows become its entries.
    void SetKnownNames(const char* const* names, int count);
    // Replaces the headers by those of the text. 0, or -2 when the copy
    // cannot be made (a header that cannot be allocated ends the list).
    [[nodiscard]] int ParseHeaderBlock(char* text, int mode);
    [[nodiscard]] int ParseHeaderBlock(const char* text);
    // The first header after `after` (null: from the start) of that name. A
    // null name is `after`'s; an empty one answers the header after `after`.
    // With kByKnownName a name of the table is found by its entry only;
    // other names, and every search with kByText, compare without regard to
    // ASCII case.
    ReceivedHeader* FindHeader(const char* name, const ReceivedHeader* after = nullptr,
                               int mode = kByKnownName) const;
    // The table's entry for the name, or null.
    const char* InternName(const char* name) const;
    // Appends a header with its own copy of the value and, unless the table
    // knows it, of the name; 0 or -2.
    [[nodiscard]] int AddCopy(const ReceivedHeader& header);
    // Deletes every header and frees the text unless it is borrowed.
    void Clear();
    // Takes the other list's text, table and headers, leaving it empty.
    void TakeOver(ReceivedHeaderList& other);

    ReceivedHeader* First() const { return static_cast<ReceivedHeader*>(ListHead::First()); }

private:
    const char* const* known_names_ = nullptr;
    int known_count_ = 0;
    char* text_ = nullptr;
    bool borrowed_ = false;
};

// The known names of response headers and trailers, sorted without regard
// to case.
inline constexpr int kKnownHttpHeaderCount = 32;
extern const char* const kKnownHttpHeaderNames[kKnownHttpHeaderCount];

}  // namespace velka
