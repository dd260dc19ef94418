#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/containers/listener_link.h"
#include "core/containers/listener_list.h"
#include "core/text/byte_string.h"
#include "netbase/headers/header_element.h"
#include "url/records/url_allocated.h"

namespace velka {

class UploadBoundaryList;

// Thrown while a body is prepared when scanned content holds the base of
// its boundaries; the preparation starts again with a new base.
inline constexpr int kStatusBoundaryCollision = -3996;

// The boundary of one multipart body (without its leading "--"). Its
// listeners hear when the text changes.
class UploadBoundary : public ListLink, public UrlAllocated {
public:
    // The base of every boundary of a body: ten hyphens and 14 random
    // characters.
    static constexpr int kBaseLength = 24;
    // What FindIn found.
    static constexpr int kAbsent = 0;
    static constexpr int kMayContinue = 1;
    static constexpr int kFound = 2;
    // Told to the listeners when the text changes.
    static constexpr int kTextChanged = 4096;

    UploadBoundary() = default;
    ~UploadBoundary() override { Unlink(); }

    // With a list whose base has a text: the base and 8 random characters.
    // Otherwise ten hyphens and random characters up to 24 characters, or
    // up to the minimum length when that is larger. Throws -2.
    void Generate(const UploadBoundaryList* list, int minimum_length);
    // kFound when the text lies in the bytes; else kMayContinue when they end
    // with a beginning of it, resume then being where that begins; else
    // kAbsent with resume at the end.
    int FindIn(const char* bytes, std::uint32_t count, std::uint32_t& resume) const;
    // Delimiter lines: the opening "--" text CR LF, the one between parts
    // CR LF "--" text CR LF, the closing CR LF "--" text "--" CR LF. The
    // caller makes sure room suffices; it is lowered by the bytes written.
    enum class Delimiter { kOpening, kBetween, kClosing };
    char* WriteDelimiter(char* out, std::uint32_t& room, Delimiter kind) const;
    static std::uint32_t DelimiterLength(Delimiter kind, std::uint32_t text_length);

    const ByteString& Text() const { return text_; }
    ListenerList& Listeners() { return listeners_; }
    UploadBoundary* NextBoundary() const { return static_cast<UploadBoundary*>(Next()); }

private:
    ListenerList listeners_;
    ByteString text_;
};

// The boundaries of every multipart of one body while it is prepared (not
// owned), and their common base.
class UploadBoundaryList : public ListHead {
public:
    ~UploadBoundaryList() override;

    UploadBoundary& Base() { return base_; }
    const UploadBoundary& Base() const { return base_; }
    bool HasBoundaries() const { return !IsEmpty(); }
    // Gives every boundary a new ending until each differs from those
    // before it.
    void MakeDistinct();

private:
    UploadBoundary base_;
};

// The "boundary" parameter of a Content-Type, always showing the text of
// the boundary it listens to.
class BoundaryParameter : public HeaderValueElement {
public:
    explicit BoundaryParameter(UploadBoundary& boundary);

private:
    class Listener : public ListenerLink {
    public:
        Listener(BoundaryParameter& owner, const UploadBoundary& boundary) : owner_(owner), boundary_(boundary) {}
        void Notify(int code) override;

    private:
        BoundaryParameter& owner_;
        const UploadBoundary& boundary_;
    };

    Listener listener_;
};

}  // namespace velka
