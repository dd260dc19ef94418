/*
 * Splits a header text into a list, finds headers by name and copies or moves them between lists.
 * Parsed headers point into one shared text, which the list frees unless it is borrowed, while
 * headers from AddCopy carry their own. Parsing, AddCopy and SetKnownNames all swap a name the
 * table knows for the table's entry, which is what lets FindHeader compare pointers. The table
 * itself is not copied and must outlive the headers.
 */
#include "netbase/headers/received_header_list.h"

#include <strings.h>

#include <cstring>

#include "core/status.h"
#include "core/text/text_allocation.h"
#include "netbase/headers/header_parameter_list.h"

namespace velka {

// The order ignores case, so "Warning" comes before "WWW-Authenticate". A new name goes in at its
// sorted place and the count rises with it; too high a count would leave null entries at the end.
const char* const kKnownHttpHeaderNames[kKnownHttpHeaderCount] = {
    "Age",
    "Authentication-Info",
    "Cache-Control",
    "Connection",
    "Content-Disposition",
    "Content-Encoding",
    "Content-Language",
    "Content-Length",
    "Content-Location",
    "Content-MD5",
    "Content-Range",
    "Content-Type",
    "Date",
    "ETag",
    "Expires",
    "Keep-Alive",
    "Last-Modified",
    "Location",
    "Pragma",
    "Proxy-Authenticate",
    "Proxy-Authentication-Info",
    "Proxy-Connection",
    "Refresh",
    "Retry-After",
    "Server",
    "Set-Cookie",
    "Set-Cookie2",
    "Trailer",
    "Transfer-Encoding",
    "Via",
    "Warning",
    "WWW-Authenticate",
};

ReceivedHeaderList::~ReceivedHeaderList() {
    Clear();
}

void ReceivedHeaderList::Clear() {
    DeleteAll();
    if (!borrowed_) Deallocate(text_);
    text_ = nullptr;
    borrowed_ = false;
}

void ReceivedHeaderList::SetKnownNames(const char* const* names, int count) {
    known_names_ = names;
    known_count_ = count;
    if (!names || count <= 0) return;
    for (ReceivedHeader* header = First(); header; header = header->Next()) {
        if (const char* known = InternName(header->name_)) header->name_ = known;
    }
}

const char* ReceivedHeaderList::InternName(const char* name) const {
    return FindKnownName(known_names_, known_count_, name);
}

int ReceivedHeaderList::ParseHeaderBlock(const char* text) {
    // Copy mode only reads the caller's text, so the const_cast does not lead to a write into it.
    return ParseHeaderBlock(const_cast<char*>(text), kCopyText);
}

int ReceivedHeaderList::ParseHeaderBlock(char* text, int mode) {
    Clear();
    if (!text) return kStatusOk;
    const std::size_t length = std::strlen(text);
    if (mode & (kTakeText | kBorrowText)) {
        text_ = text;
        borrowed_ = (mode & kBorrowText) != 0;
    } else {
        text_ = TryAllocateArray<char>(length + 1);
        if (!text_) return kStatusOutOfMemory;
        std::memcpy(text_, text, length + 1);
    }
    char* end = text_ + length;
    for (char* p = text_; p < end;) {
        auto* header = NewOrNull<ReceivedHeader>();
        if (!header) break;
        p = header->Parse(p, end);
        if (!p) {
            delete header;
            break;
        }
        if (const char* known = InternName(header->name_)) header->name_ = known;
        header->AppendTo(this);
    }
    return kStatusOk;
}

ReceivedHeader* ReceivedHeaderList::FindHeader(const char* name, const ReceivedHeader* after, int mode) const {
    // Passing the last result with a null name walks through headers that repeat, such as
    // Set-Cookie.
    if (!name) {
        if (!after) return nullptr;
        name = after->Name();
        if (!name) return nullptr;
    }
    ReceivedHeader* start = after ? after->Next() : First();
    if (!*name) return start;
    if (mode == kByKnownName) {
        // A listed header whose name is in the table holds the entry itself, so a pointer match is
        // enough and a miss is final.
        if (const char* known = InternName(name)) {
            for (ReceivedHeader* header = start; header; header = header->Next())
                if (header->Name() == known) return header;
            return nullptr;
        }
    }
    for (ReceivedHeader* header = start; header; header = header->Next())
        if (header->Name() && strcasecmp(header->Name(), name) == 0) return header;
    return nullptr;
}

int ReceivedHeaderList::AddCopy(const ReceivedHeader& header) {
    const char* known = InternName(header.Name());
    const std::size_t name_length = !known && header.Name() ? std::strlen(header.Name()) + 1 : 0;
    const std::size_t value_length = header.Value() ? std::strlen(header.Value()) + 1 : 0;
    auto* copy = NewOrNull<ReceivedHeader>();
    if (!copy) return kStatusOutOfMemory;
    if (name_length + value_length > 0) {
        // One block holds name and value: an unknown "X-A" with value "1" takes 4 + 2 bytes, the
        // value at offset 4. A known name takes none, so the value then starts at 0.
        copy->own_text_ = TryAllocateArray<char>(name_length + value_length);
        if (!copy->own_text_) {
            delete copy;
            return kStatusOutOfMemory;
        }
    }
    copy->name_ = known;
    if (name_length) {
        std::memcpy(copy->own_text_, header.Name(), name_length);
        copy->name_ = copy->own_text_;
    }
    if (value_length) {
        copy->value_ = copy->own_text_ + name_length;
        std::memcpy(copy->value_, header.Value(), value_length);
    }
    // Linked last, so a failed copy leaves the list unchanged.
    copy->AppendTo(this);
    return kStatusOk;
}

void ReceivedHeaderList::TakeOver(ReceivedHeaderList& other) {
    Clear();
    text_ = other.text_;
    borrowed_ = other.borrowed_;
    known_names_ = other.known_names_;
    known_count_ = other.known_count_;
    // The text moves together with the headers that point into it; if the other list kept it too,
    // both would free it.
    other.text_ = nullptr;
    other.borrowed_ = false;
    TakeAll(&other);
}

}  // namespace velka
