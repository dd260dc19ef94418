/*
 * Builds a multipart body by interleaving the output of the parts with delimiter lines, so that
 * the encoding base class reads one continuous source. Preparation settles the boundary, prepares
 * the parts and adds up their lengths; ReadSource then walks cursor_ along the list, resuming
 * where the last buffer ended. PrepareBody has to come before reading, because it places the
 * cursor on the first part. GetSourceLength and ReadSource must agree byte for byte, since the
 * length is known before the body is written.
 */
#include "url/upload/upload_multipart.h"

#include "core/status.h"

namespace velka {

int UploadMultipart::Init(const char* content_type, const char* const* header_names) {
    try {
        SetTransferEncoding(TransferEncodingCode::kNone, header_names);
    } catch (int status) {
        return status;
    }
    return SetContentType(content_type && *content_type ? content_type : "multipart/mixed");
}

void UploadMultipart::AddPart(UploadElement* element) {
    if (!element) return;
    element->Unlink();
    element->AppendTo(&parts_);
}

std::uint32_t UploadMultipart::PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) {
    boundary_.Generate(boundaries, 0);
    // A retry after a collision comes through here again, so the boundary leaves any list it is in
    // before it joins the current one.
    boundary_.Unlink();
    if (boundaries) boundary_.AppendTo(boundaries);
    // The flag keeps a repeated preparation from adding the parameter to Content-Type twice.
    if (!has_boundary_parameter_) {
        auto* parameter = new BoundaryParameter(boundary_);
        headers_.AddHeaderElement("Content-Type", parameter);
        has_boundary_parameter_ = true;
    }
    // The parts are prepared before the base class, because the source length adds up their
    // GetLength, which is known only after their own preparation.
    for (UploadElement* part = FirstPart(); part; part = part->NextPart()) (void)part->PrepareBody(boundaries, mode);
    const std::uint32_t answer = UploadEncodedElement::PrepareBody(boundaries, UploadMode::kHttp);
    RewindSource();
    return answer;
}

void UploadMultipart::Reset() {
    UploadEncodedElement::Reset();
    RewindSource();
}

void UploadMultipart::Release() {
    UploadEncodedElement::Release();
    for (UploadElement* part = FirstPart(); part; part = part->NextPart()) part->Release();
}

int UploadMultipart::CountFileParts() const {
    int count = 0;
    for (UploadElement* part = FirstPart(); part; part = part->NextPart()) count += part->CountFileParts();
    return count;
}

int UploadMultipart::CountFilePartsStarted() const {
    int count = 0;
    // The count stops before the part at the cursor, which is not finished yet; once the cursor
    // has passed the last part, all parts are asked.
    for (UploadElement* part = FirstPart(); part && part != cursor_; part = part->NextPart())
        count += part->CountFilePartsStarted();
    return count;
}

void UploadMultipart::RewindSource() {
    cursor_ = FirstPart();
    first_delimiter_written_ = false;
    closing_written_ = false;
    for (UploadElement* part = FirstPart(); part; part = part->NextPart()) part->Reset();
}

std::uint64_t UploadMultipart::GetSourceLength() {
    const std::uint64_t b = static_cast<std::uint64_t>(boundary_.Text().Length());
    if (!FirstPart()) return 2 * b + 12;
    std::uint64_t length = b + 4;
    // The opening delimiter takes b + 4 bytes, one between parts b + 6, and the closing one b + 8,
    // counted as b + 6 here and 2 below. With b = 10 and parts of 100 and 50 bytes: 14 + 116 + 66
    // + 2 = 198.
    for (UploadElement* part = FirstPart(); part; part = part->NextPart()) length += part->GetLength() + b + 6;
    return length + 2;
}

std::uint32_t UploadMultipart::ReadSource(char* buffer, std::uint32_t size, bool& more) {
    using Delimiter = UploadBoundary::Delimiter;
    const auto b = static_cast<std::uint32_t>(boundary_.Text().Length());
    const std::uint32_t opening = UploadBoundary::DelimiterLength(Delimiter::kOpening, b);
    const std::uint32_t between = UploadBoundary::DelimiterLength(Delimiter::kBetween, b);
    const std::uint32_t closing = UploadBoundary::DelimiterLength(Delimiter::kClosing, b);
    more = !closing_written_;
    if (closing_written_) return 0;
    char* out = buffer;
    std::uint32_t room = size;
    if (!first_delimiter_written_) {
        if (room <= opening) return 0;
        out = boundary_.WriteDelimiter(out, room, Delimiter::kOpening);
        first_delimiter_written_ = true;
    }
    if (room <= closing) return size - room;
    // The closing delimiter's room is kept back while the parts write.
    room -= closing;
    bool part_ended = false;
    while (room > 0 && cursor_) {
        bool done = false;
        out = cursor_->Write(out, room, done);
        part_ended = done;
        if (!done) break;
        cursor_ = cursor_->NextPart();
        if (!cursor_ || room < between) break;
        out = boundary_.WriteDelimiter(out, room, Delimiter::kBetween);
        part_ended = false;
    }
    room += closing;
    if (!cursor_) {
        out = boundary_.WriteDelimiter(out, room, Delimiter::kClosing);
        closing_written_ = true;
    } else if (part_ended) {
        // The part ended with too little room for this delimiter. It fits now, because the closing
        // delimiter's room, 2 bytes more than this one needs, has been given back.
        out = boundary_.WriteDelimiter(out, room, Delimiter::kBetween);
    }
    more = cursor_ != nullptr;
    return size - room;
}

}  // namespace velka
