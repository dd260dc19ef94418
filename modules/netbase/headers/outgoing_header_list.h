#pragma once

#include <cstddef>

#include "core/containers/list_head.h"
#include "core/text/keyword_table.h"
#include "netbase/headers/outgoing_header.h"

namespace velka {

// Where AddHeader puts a new header.
enum class HeaderPosition {
    kFirst,
    kBefore,  // before the first header of the relative name (first when none)
    kAfter,   // after the last header of the relative name (last when none)
    kLast,
};

// The header names ParseHeaderBlock leaves out.
enum class HeaderExclusion {
    kNone,
    // What the sender controls itself: Authorization, Connection,
    // Content-Length, Content-Transfer-Encoding, Keep-Alive,
    // Proxy-Authorization, TE, Transfer-Encoding, Upgrade.
    kTransport,
    // kTransport and Content-Type.
    kTransportAndType,
    // Bcc.
    kBcc,
};

// A composed header block (of a request body or one of its parts): the
// headers in their order, each built from values and parameters, written
// into one buffer of the length the block reports. Building throws -2 when
// memory runs out.
class OutgoingHeaderList : public ListHead {
public:
    OutgoingHeaderList() = default;
    ~OutgoingHeaderList() override { DeleteAll(); }

    // The first (or with last, the last) header of the name, ASCII case
    // ignored; null for an empty name.
    OutgoingHeader* FindHeader(const char* name, bool last = false) const;
    // A new header with its values separated as given, placed by position.
    OutgoingHeader* AddHeader(const char* name, HeaderPosition position = HeaderPosition::kLast,
                              HeaderSeparator separator = HeaderSeparator::kSemicolon,
                              const char* relative_name = nullptr);
    // Appends a header for every name of the null-terminated array that has
    // none yet, in order.
    void AddHeaders(const char* const* names, HeaderSeparator separator = HeaderSeparator::kSemicolon);

    // These work on the last header of the name, appended ("; " between its
    // values) when missing.
    void AddHeaderValue(const char* header, const char* value);
    void AddHeaderParameter(const char* header, const char* name, const char* value, bool quote);
    void AddHeaderElement(const char* header, HeaderElement* element);
    // Replaces every value of the last header of the name (appended when
    // missing) by the one given.
    void SetHeaderValue(const char* header, const char* value);
    // Deletes the named parameter from the last header of the name.
    void RemoveHeaderParameter(const char* header, const char* name);
    // The parameter as RFC 2231 sections of the value in the charset.
    void AddHeaderParameter2231(const char* header, const char* name, const char16_t* value, const char* charset);

    // Every header line in order, without an empty line after them.
    std::size_t GetLength() const;
    char* Write(char* out) const;

    // Takes over the header lines at the start of a text of length bytes,
    // leaving out the excluded names and those the extra keyword table
    // (LookupKeyword rows, row 0 holding 0) gives a value other than 0.
    // Answers 0 when the text is not a header block (a control byte other
    // than tab, CR and LF), length + 1 when the block has not ended and
    // complete is false (nothing is taken then), else the bytes up to and
    // including the empty line (complete false; at most length) or up to
    // its first line end (complete true).
    std::size_t ParseHeaderBlock(const char* text, std::size_t length, bool complete, HeaderExclusion exclusion,
                                 const KeywordRow* extra_names = nullptr, int extra_count = 0);

    OutgoingHeader* FirstHeader() const { return static_cast<OutgoingHeader*>(First()); }

private:
    OutgoingHeader& LastOrNew(const char* header);
};

}  // namespace velka
