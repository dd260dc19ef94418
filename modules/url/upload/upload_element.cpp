/*
 * Manages the MIME header block of an upload element and writes it ahead of any body. The setters
 * edit headers_ and turn thrown statuses into return values through Catching. PrepareBody marks
 * the headers as unwritten, then Write is called with fresh room until done is set.
 * headers_written_ makes the block go out once and whole, never split over two calls.
 */
#include "url/upload/upload_element.h"

#include "core/status.h"

namespace velka {

namespace {

// Runs a building step that throws its status; answers the status.
template <typename Step>
int Catching(Step step) {
    // Only int is caught; an exception of another type passes on to the caller.
    try {
        step();
    } catch (int status) {
        return status;
    }
    return kStatusOk;
}

}  // namespace

char* UploadElement::Write(char* out, std::uint32_t& room, bool& done) {
    return WriteHeaders(out, room, done);
}

std::uint32_t UploadElement::WriteSome(char* out, std::uint32_t room, bool& done) {
    std::uint32_t left = room;
    (void)Write(out, left, done);
    return room - left;
}

std::uint32_t UploadElement::PrepareBody(UploadBoundaryList* /*boundaries*/, UploadMode /*mode*/) {
    headers_written_ = false;
    // The extra 1 matches WriteHeaders, which wants a byte more than the block: 100 bytes of
    // headers need room for 101.
    return GetHeadersLength() + 1;
}

int UploadElement::SetContentType(const char* text) {
    OutgoingHeader* header = headers_.FindHeader("Content-Type");
    // A value already in the header wins, and content_type_ is then left as it was too.
    if (header && header->Values().HasElements()) return kStatusOk;
    return Catching([&] {
        content_type_.SetTextOrThrow(text);
        if (text && *text) headers_.AddHeaderValue("Content-Type", text);
    });
}

int UploadElement::SetCharset(const char* text) {
    return Catching([&] {
        charset_.SetTextOrThrow(text);
        if (!text || !*text) return;
        // Removed first, so that a second call replaces the charset instead of adding another.
        headers_.RemoveHeaderParameter("Content-Type", "charset");
        headers_.AddHeaderParameter("Content-Type", "charset", text, false);
    });
}

int UploadElement::SetContentDisposition(const char* text) {
    if (!text || !*text) return kStatusOk;
    return Catching([&] {
        OutgoingHeader* header = headers_.FindHeader("Content-Disposition", true);
        if (!header) header = headers_.AddHeader("Content-Disposition");
        // A nameless first element is the disposition itself, such as form-data. It is overwritten
        // in place, so parameters set earlier stay.
        auto* first = dynamic_cast<HeaderValueElement*>(header->Values().FirstElement());
        if (first && !first->HasName()) first->SetBareValue(text);
        else header->Values().AddBareValue(text, true);
    });
}

int UploadElement::SetDispositionParameter(const char* name, const char* value, bool quote) {
    if (!name || !*name) return kStatusOk;
    return Catching([&] {
        headers_.RemoveHeaderParameter("Content-Disposition", name);
        headers_.AddHeaderParameter("Content-Disposition", name, value, quote);
    });
}

std::size_t UploadElement::AddHeaders(const char* text, std::size_t length, bool complete, HeaderExclusion exclusion,
                                      const KeywordRow* extra_names, int extra_count) {
    return headers_.ParseHeaderBlock(text, length, complete, exclusion, extra_names, extra_count);
}

char* UploadElement::WriteHeaders(char* out, std::uint32_t& room, bool& done) {
    done = true;
    // done is already set here, so a caller whose headers went out in an earlier call goes
    // straight on to the body.
    if (headers_written_) return out;
    const std::uint32_t length = GetHeadersLength();
    if (length >= room) {
        done = false;
        return out;
    }
    out = headers_.Write(out);
    *out++ = '\r';
    *out++ = '\n';
    room -= length;
    headers_written_ = true;
    return out;
}

}  // namespace velka
