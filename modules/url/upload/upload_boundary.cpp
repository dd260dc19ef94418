/*
 * Makes multipart boundary texts, looks for them in content and writes the delimiter lines around
 * parts. The boundaries of one body begin with the base text of their list, so one search for the
 * base covers them all; MakeDistinct gives each its own ending. Generate finishes by telling the
 * listeners, which is how BoundaryParameter keeps a header in step. The base needs its text before
 * MakeDistinct runs, or the boundaries share no beginning.
 */
#include "url/upload/upload_boundary.h"

#include <cstdlib>
#include <cstring>

namespace velka {

namespace {

constexpr const char* kBoundaryCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kBoundaryCharacterCount = 62;
constexpr int kOwnCharacters = 8;

}  // namespace

void UploadBoundary::Generate(const UploadBoundaryList* list, int minimum_length) {
    char text[256];
    int length = 0;
    int wanted = 0;
    if (list && !list->Base().Text().IsEmpty()) {
        length = list->Base().Text().Length();
        std::memcpy(text, list->Base().Text().Text(), static_cast<std::size_t>(length));
        // A base of 24 characters gives a boundary of 32.
        wanted = length + kOwnCharacters;
    } else {
        length = 10;
        std::memset(text, '-', 10);
        wanted = minimum_length > kBaseLength ? minimum_length : kBaseLength;
    }
    // One byte stays free for the terminator, so a boundary has at most 255 characters and a base
    // always fits in the block.
    if (wanted > static_cast<int>(sizeof text) - 1) wanted = sizeof text - 1;
    while (length < wanted) text[length++] = kBoundaryCharacters[std::rand() % kBoundaryCharacterCount];
    text[length] = '\0';
    text_.SetTextOrThrow(text, length);
    listeners_.Broadcast(kTextChanged);
}

// Bytes "x--A" and text "--AB" give kMayContinue with resume 1: the caller keeps "--A" and puts
// the next bytes behind it. Starts are tried from the left, so the longest possible beginning is
// reported. An empty text is never found.
int UploadBoundary::FindIn(const char* bytes, std::uint32_t count, std::uint32_t& resume) const {
    resume = count;
    const auto length = static_cast<std::uint32_t>(text_.Length());
    if (length == 0) return kAbsent;
    if (count >= length && memmem(bytes, count, text_.Text(), length)) return kFound;
    // The longest end of the bytes that begins the text.
    for (std::uint32_t start = count > length - 1 ? count - (length - 1) : 0; start < count; ++start) {
        if (std::memcmp(bytes + start, text_.Text(), count - start) == 0) {
            resume = start;
            return kMayContinue;
        }
    }
    return kAbsent;
}

// A text of 32 characters takes 36, 38 or 40 bytes. The sums must match what WriteDelimiter
// writes, which does not check the room itself.
std::uint32_t UploadBoundary::DelimiterLength(Delimiter kind, std::uint32_t text_length) {
    switch (kind) {
        case Delimiter::kOpening: return text_length + 4;
        case Delimiter::kBetween: return text_length + 6;
        case Delimiter::kClosing: return text_length + 8;
    }
    return 0;
}

char* UploadBoundary::WriteDelimiter(char* out, std::uint32_t& room, Delimiter kind) const {
    const auto length = static_cast<std::uint32_t>(text_.Length());
    char* start = out;
    if (kind != Delimiter::kOpening) {
        *out++ = '\r';
        *out++ = '\n';
    }
    *out++ = '-';
    *out++ = '-';
    if (length) std::memcpy(out, text_.Text(), length);
    out += length;
    if (kind == Delimiter::kClosing) {
        *out++ = '-';
        *out++ = '-';
    }
    *out++ = '\r';
    *out++ = '\n';
    room -= static_cast<std::uint32_t>(out - start);
    return out;
}

// The boundaries are not owned, so they are unlinked instead of deleted and keep no link to a dead
// head.
UploadBoundaryList::~UploadBoundaryList() {
    while (ListLink* boundary = First()) boundary->Unlink();
}

void UploadBoundaryList::MakeDistinct() {
    for (auto* boundary = static_cast<UploadBoundary*>(First()); boundary; boundary = boundary->NextBoundary()) {
        bool repeated = true;
        while (repeated) {
            boundary->Generate(this, 0);
            repeated = false;
            // Only the boundaries before this one are final; later ones get their new text when
            // the outer loop reaches them.
            for (auto* earlier = static_cast<UploadBoundary*>(First()); earlier != boundary && !repeated;
                 earlier = earlier->NextBoundary())
                repeated = earlier->Text().Compare(boundary->Text()) == 0;
        }
    }
}

BoundaryParameter::BoundaryParameter(UploadBoundary& boundary) : listener_(*this, boundary) {
    // A boundary that has no text yet may give null here; Notify fills in the value once Generate
    // has run.
    Set("boundary", boundary.Text().Text() ? boundary.Text().Text() : "", false);
    listener_.AttachTo(&boundary.Listeners());
}

void BoundaryParameter::Listener::Notify(int code) {
    if (code == UploadBoundary::kTextChanged) owner_.SetValue(boundary_.Text().Text(), false);
}

}  // namespace velka
