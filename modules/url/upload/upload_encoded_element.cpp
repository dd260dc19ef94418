/*
 * Sends a body source in a transfer encoding and works out the encoded length before sending
 * starts. PrepareBody begins with the requested encoding, has ScanSource read the source when a
 * choice or a boundary check is needed, and then has MeasureBody compute the length. Write sends
 * the headers and then WriteBody, which reads straight into the caller's room or fills buffer_ and
 * runs one of three encoders. In buffer_ the bytes from position_ up to filled_ are still to be
 * encoded. PrepareBody must come before Write, since it settles encoding_.
 */
#include "url/upload/upload_encoded_element.h"

#include <algorithm>
#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/number_text.h"
#include "netbase/encoding/quoted_printable.h"
#include "url/upload/upload_boundary.h"

namespace velka {

namespace {

constexpr std::uint32_t kDefaultBuffer = 32768;
constexpr std::uint32_t kSmallestBuffer = 1024;
// Mail bodies above this size are sent in Base64 whatever they hold.
constexpr std::uint64_t kLargeMailBody = 4194303;
// Lines of 999 bytes and more do not pass mail transport as they are.
constexpr std::uint64_t kLongLine = 999;
// Quoted-printable lines are broken when they reach this length; Base64
// lines hold this many characters.
constexpr std::uint32_t kQpLineLength = 72;
// Must stay a multiple of 4: the encoder writes groups of 4 characters, and MeasureBody divides
// this by 4 to count the line ends.
constexpr std::uint32_t kBase64LineLength = 64;
// The most an encoder step writes: an escape and a soft line break.
constexpr std::uint32_t kEncoderStepRoom = 6;
constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Null means that no Content-Transfer-Encoding header is set; PrepareBody relies on this for
// kNone.
const char* EncodingWord(TransferEncodingCode code) {
    switch (code) {
        case TransferEncodingCode::kQuotedPrintable: return "Quoted-Printable";
        case TransferEncodingCode::kBase64: return "Base64";
        case TransferEncodingCode::kSevenBit: return "7bit";
        case TransferEncodingCode::kEightBit: return "8bit";
        case TransferEncodingCode::kBinary: return "binary";
        case TransferEncodingCode::kNone:
        case TransferEncodingCode::kAutomatic: break;
    }
    return nullptr;
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(unsigned char c) {
    return c == '\r' || c == '\n';
}

// The caller must have checked the room, because the unsigned count would wrap below zero.
char* Put(char* out, std::uint32_t& room, const char* text, std::uint32_t length) {
    std::memcpy(out, text, length);
    room -= length;
    return out + length;
}

}  // namespace

// What a reading of the whole source learns for the choice of encoding.
struct UploadEncodedElement::ScanCounts {
    // Line ends made of a CR or an LF alone.
    std::uint64_t bare = 0;
    // 3 for every blank before a line end or at the very end.
    std::uint64_t trailing = 0;
    // What quoted-printable adds: 2 per escaped byte, 3 per soft break.
    std::uint64_t quoted = 0;
    std::uint64_t longest = 0;
    std::uint64_t line = 0;
    // Length of the current quoted-printable line, which starts again at every soft break, unlike
    // line.
    std::uint64_t qp_line = 0;
    // The last byte was a CR, and only the next one tells whether it stands alone. This is kept
    // between calls, so a CR LF split over two reads still counts as one line end.
    bool pending_cr = false;
    bool last_blank = false;

    void EndLine(bool single) {
        if (single) ++bare;
        if (last_blank) trailing += 3;
        longest = std::max(longest, line);
        line = 0;
        qp_line = 0;
        last_blank = false;
    }
    // False for a zero byte, which only Base64 carries.
    bool Count(unsigned char c, int qp_flags) {
        // A CR followed by another byte closes its line as a bare end, and that byte is then
        // counted in its own right: "a\rb" gives bare 1 and a new line holding "b".
        if (pending_cr) {
            pending_cr = false;
            EndLine(c != '\n');
            if (c == '\n') return true;
        }
        if (c == '\r') {
            pending_cr = true;
            return true;
        }
        if (c == '\n') {
            EndLine(true);
            return true;
        }
        if (c == 0) return false;
        ++line;
        last_blank = IsBlank(c);
        const bool escaped = QpMustEncode(c, qp_flags) != 0;
        if (escaped) quoted += 2;
        qp_line += escaped ? 3 : 1;
        // The 72nd plain character of a line adds 3 to quoted for the soft break "=" CR LF, as
        // EncodeQuotedPrintable would write it.
        if (qp_line >= kQpLineLength) {
            quoted += 3;
            qp_line = 0;
        }
        return true;
    }
    void Finish() {
        // A CR at the very end has no LF after it and so is bare. EndLine clears last_blank, so a
        // blank before that CR is not counted again below.
        if (pending_cr) EndLine(true);
        pending_cr = false;
        if (last_blank) trailing += 3;
    }
};

// requested_ keeps what was asked for, while encoding_ may be changed by each preparation.
void UploadEncodedElement::SetTransferEncoding(TransferEncodingCode code, const char* const* header_names) {
    requested_ = code;
    encoding_ = code;
    if (header_names) headers_.AddHeaders(header_names);
}

// Zeroes the body bytes before giving the memory back. Bytes not yet encoded are dropped with it.
void UploadEncodedElement::FreeBuffer() {
    if (buffer_) {
        std::memset(buffer_, 0, capacity_);
        Deallocate(buffer_);
    }
    buffer_ = nullptr;
    capacity_ = 0;
    filled_ = 0;
    position_ = 0;
}

// The hint is the expected length of the source. With a minimum of 32768 or less, a hint of 100000
// gives 32768 bytes, 5000 gives 5000 and 0 gives 1024. A buffer that is large enough is kept, so
// it never shrinks here.
void UploadEncodedElement::EnsureBuffer(std::uint64_t hint) {
    std::uint32_t wanted = std::max(minimum_buffer_, kDefaultBuffer);
    if (hint < wanted) wanted = std::max(static_cast<std::uint32_t>(hint), kSmallestBuffer);
    if (buffer_ && capacity_ >= wanted) return;
    // Allocated before the old buffer is touched: if this throws, the buffer and its unread bytes
    // are as before.
    auto* fresh = static_cast<char*>(AllocateOrThrow(wanted));
    const std::uint32_t unread = filled_ - position_;
    if (unread) std::memcpy(fresh, buffer_ + position_, unread);
    if (buffer_) {
        std::memset(buffer_, 0, capacity_);
        Deallocate(buffer_);
    }
    buffer_ = fresh;
    capacity_ = wanted;
    filled_ = unread;
    position_ = 0;
}

// Clears only the encoder's own state. The source has a position of its own, so ScanSource and
// MeasureBody call RewindSource along with this.
void UploadEncodedElement::RestartBody() {
    line_length_ = 0;
    source_exhausted_ = false;
    position_ = 0;
    filled_ = 0;
}

void UploadEncodedElement::Reset() {
    UploadElement::Reset();
    RestartBody();
}

// Reads the source up to once, counting bytes for the choice of encoding and searching for the
// boundary base. Either task can be off, and the loop ends early when neither is left. The source
// and the encoder state are back at the start afterwards, also when a status is thrown.
void UploadEncodedElement::ScanSource(UploadBoundaryList* boundaries, UploadMode mode, bool check_boundary,
                                      bool scan, std::uint64_t total, ScanCounts& counts) {
    EnsureBuffer(total);
    RewindSource();
    RestartBody();
    // A seven-bit transport escapes eight-bit bytes too.
    const int qp_flags = mode == UploadMode::kSevenBitMail ? 0 : kQpKeepEightBit;
    const UploadBoundary* base = boundaries ? &boundaries->Base() : nullptr;
    // Bytes at the front of buffer_ that may begin the base. They are searched again with the next
    // read but not counted again, since counting starts behind them.
    std::uint32_t kept = 0;
    try {
        bool more = true;
        while (more && (scan || check_boundary)) {
            const std::uint32_t count = ReadSource(buffer_ + kept, capacity_ - kept, more);
            if (count == 0) break;
            const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_ + kept);
            for (std::uint32_t i = 0; scan && i < count; ++i) {
                if (counts.Count(bytes[i], qp_flags)) continue;
                // A zero byte settles on Base64. Its alphabet has no hyphen, so the encoded body
                // cannot hold a base that starts with hyphens, and the boundary check ends too.
                scan = false;
                check_boundary = false;
                encoding_ = TransferEncodingCode::kBase64;
            }
            // Stops as soon as the answer is known. The counts only grow, and the final comparison
            // below weighs trailing even more, so reading on would choose Base64 as well.
            if (scan && counts.quoted && mode == UploadMode::kSevenBitMail &&
                total < 3 * (counts.bare + counts.trailing + counts.quoted)) {
                scan = false;
                check_boundary = false;
                encoding_ = TransferEncodingCode::kBase64;
            }
            if (!check_boundary || !base) continue;
            std::uint32_t resume = 0;
            if (base->FindIn(buffer_, kept + count, resume) == UploadBoundary::kFound)
                ThrowStatus(kStatusBoundaryCollision);
            // With 1000 bytes searched and resume at 990, the last 10 move to the front. A base
            // has at most 255 characters and the buffer at least 1024 bytes, so there is always
            // space for the next read.
            kept = kept + count - resume;
            std::memmove(buffer_, buffer_ + resume, kept);
        }
    } catch (int) {
        // The preparation may start again after a collision, so the source must stand at its
        // beginning.
        RewindSource();
        RestartBody();
        throw;
    }
    if (scan) counts.Finish();
    RewindSource();
    RestartBody();
    // An encoding that was asked for, or forced during the loop, is not chosen again.
    if (!scan || encoding_ != TransferEncodingCode::kAutomatic) return;
    // Short lines can go as they are, but seven-bit mail also needs quoted to be 0. Otherwise the
    // smaller form wins: Base64 adds about a third of the total. For 3000 bytes, quoted 400 gives
    // 1200 and quoted-printable, while quoted 1100 gives 3300 and Base64.
    if ((counts.quoted == 0 || mode != UploadMode::kSevenBitMail) && counts.longest < kLongLine)
        encoding_ = mode == UploadMode::kSevenBitMail ? TransferEncodingCode::kSevenBit : TransferEncodingCode::kEightBit;
    else if (total < 3 * (counts.quoted + counts.bare + 2 * counts.trailing))
        encoding_ = TransferEncodingCode::kBase64;
    else
        encoding_ = TransferEncodingCode::kQuotedPrintable;
}

// Answers the encoded length and leaves the source at its start. Base64 follows from the total
// alone; a plain body is as long as its source.
std::uint64_t UploadEncodedElement::MeasureBody(std::uint64_t total) {
    switch (encoding_) {
        case TransferEncodingCode::kNone:
        case TransferEncodingCode::kAutomatic:
        case TransferEncodingCode::kBinary: return total;
        case TransferEncodingCode::kBase64: {
            const std::uint64_t groups = total / 3;
            // Every 16 full groups end a line with CR LF, and a rest takes 4 characters and CR LF.
            // For 100 bytes: 33 groups give 132, two line ends 4 and the rest 6, together 142.
            return groups * 4 + groups / (kBase64LineLength / 4) * 2 + (total % 3 ? 6 : 0);
        }
        case TransferEncodingCode::kQuotedPrintable:
        case TransferEncodingCode::kSevenBit:
        case TransferEncodingCode::kEightBit: break;
    }
    // The other encodings depend on the bytes: they are written once into
    // a scratch block and counted.
    char scratch[4096];
    EnsureBuffer(total);
    RewindSource();
    RestartBody();
    std::uint64_t length = 0;
    bool done = false;
    // Uses the same WriteBody as the sending, so the count agrees with the bytes sent later.
    while (!done) {
        std::uint32_t room = sizeof scratch;
        (void)WriteBody(scratch, room, done);
        // No byte written and not done means the source has nothing to give now; without this the
        // loop would not end.
        if (room == sizeof scratch && !done) break;
        length += sizeof scratch - room;
    }
    std::memset(scratch, 0, sizeof scratch);
    RewindSource();
    RestartBody();
    return length;
}

std::uint32_t UploadEncodedElement::PrepareBody(UploadBoundaryList* boundaries, UploadMode mode) {
    const std::uint32_t answer = UploadElement::PrepareBody(boundaries, mode);
    // Starts from the request again, because an earlier preparation may have settled on something
    // else.
    encoding_ = requested_;
    const std::uint64_t total = GetSourceLength();
    bool check_boundary = false;
    bool scan = false;
    // A source that cannot be scanned gets no boundary check, and kAutomatic becomes kNone for it
    // further down.
    if (CanScanSource()) {
        check_boundary = boundaries && boundaries->HasBoundaries();
        if (mode != UploadMode::kHttp && encoding_ != TransferEncodingCode::kBase64 && total > kLargeMailBody)
            encoding_ = TransferEncodingCode::kBase64;
        // HTTP bodies are not scanned for an encoding, but they still get the boundary check.
        // Base64 needs none, for the reason given in ScanSource.
        if (encoding_ == TransferEncodingCode::kAutomatic && mode != UploadMode::kHttp) scan = true;
        else if (encoding_ == TransferEncodingCode::kBase64) check_boundary = false;
    }
    if (check_boundary || scan || encoding_ == TransferEncodingCode::kQuotedPrintable) {
        ScanCounts counts;
        ScanSource(boundaries, mode, check_boundary, scan, total, counts);
    }
    if (encoding_ == TransferEncodingCode::kAutomatic) encoding_ = TransferEncodingCode::kNone;
    // Must follow the last change of encoding_, which decides how the length is computed.
    body_length_ = MeasureBody(total);
    if (const char* word = EncodingWord(encoding_)) headers_.SetHeaderValue("Content-Transfer-Encoding", word);
    line_length_ = 0;
    return answer;
}

char* UploadEncodedElement::Write(char* out, std::uint32_t& room, bool& done) {
    done = false;
    bool headers_done = false;
    out = WriteHeaders(out, room, headers_done);
    // Nothing fitted, so the body has to wait; the caller comes back with more room.
    if (!headers_done) return out;
    return WriteBody(out, room, done);
}

// May be called again and again with any room: what is not yet encoded stays in buffer_, and
// line_length_ carries the current line over to the next call.
char* UploadEncodedElement::WriteBody(char* out, std::uint32_t& room, bool& done) {
    if (encoding_ == TransferEncodingCode::kNone || encoding_ == TransferEncodingCode::kBinary ||
        encoding_ == TransferEncodingCode::kAutomatic) {
        bool more = false;
        // No encoding means no buffer: the source writes directly into the caller's room.
        const std::uint32_t count = ReadSource(out, room, more);
        room -= count;
        done = !more;
        return out + count;
    }
    // The hint 0 only demands the smallest buffer; a larger one from the preparation stays in use.
    EnsureBuffer(0);
    for (;;) {
        const std::uint32_t room_before = room;
        if (!source_exhausted_ && filled_ < capacity_) {
            bool more = false;
            filled_ += ReadSource(buffer_ + filled_, capacity_ - filled_, more);
            source_exhausted_ = !more;
        }
        switch (encoding_) {
            case TransferEncodingCode::kQuotedPrintable: out = EncodeQuotedPrintable(out, room); break;
            case TransferEncodingCode::kBase64: out = EncodeBase64(out, room); break;
            default: out = EncodeLines(out, room); break;
        }
        // An encoder may leave a few bytes it cannot judge yet, such as a lone CR or two bytes of
        // a Base64 group. They move to the front, where the next read adds what follows them.
        std::memmove(buffer_, buffer_ + position_, filled_ - position_);
        filled_ -= position_;
        position_ = 0;
        // Unchanged room means the encoder needs more room or more input, so the caller gets
        // control back.
        if (room == room_before || (source_exhausted_ && filled_ == 0)) break;
    }
    done = source_exhausted_ && filled_ == 0;
    return out;
}

// Expects a CR or LF at position_. Answers 2 for CR LF and 1 for either alone; 0 means that a CR
// is the last byte in the buffer and its LF may still come.
std::uint32_t UploadEncodedElement::LineEndLength() const {
    if (buffer_[position_] == '\n') return 1;
    if (position_ + 1 < filled_) return buffer_[position_ + 1] == '\n' ? 2 : 1;
    return source_exhausted_ ? 1 : 0;
}

// Copies the bytes and turns each kind of line end into CR LF, so a lone LF grows by one byte.
char* UploadEncodedElement::EncodeLines(char* out, std::uint32_t& room) {
    while (position_ < filled_ && room > 0) {
        if (IsLineEnd(static_cast<unsigned char>(buffer_[position_]))) {
            const std::uint32_t length = LineEndLength();
            // The CR LF is written as a pair or not at all.
            if (length == 0 || room < 2) break;
            out = Put(out, room, "\r\n", 2);
            position_ += length;
            continue;
        }
        *out++ = buffer_[position_++];
        --room;
    }
    return out;
}

char* UploadEncodedElement::EncodeQuotedPrintable(char* out, std::uint32_t& room) {
    // One step writes at most an escape and a soft break, 3 + 3 bytes, so nothing inside the loop
    // checks the room again.
    while (position_ < filled_ && room > kEncoderStepRoom) {
        const auto c = static_cast<unsigned char>(buffer_[position_]);
        if (IsLineEnd(c)) {
            const std::uint32_t length = LineEndLength();
            if (length == 0) break;
            out = Put(out, room, "\r\n", 2);
            position_ += length;
            line_length_ = 0;
            continue;
        }
        if (IsBlank(c)) {
            const bool last = position_ + 1 == filled_;
            // Whether a blank ends its line depends on the next byte, which has not been read yet.
            if (last && !source_exhausted_) break;
            // A blank at the end of a line could be lost in transport, so a soft break protects
            // it: "a " CR LF becomes "a =" CR LF CR LF. The real line end is written by the next
            // step.
            if (last || IsLineEnd(static_cast<unsigned char>(buffer_[position_ + 1]))) {
                *out++ = static_cast<char>(c);
                --room;
                out = Put(out, room, "=\r\n", 3);
                ++position_;
                line_length_ = 0;
                continue;
            }
        }
        if (QpMustEncode(c, 0)) {
            const char escape[3] = {'=', HexDigitHigh(c), HexDigitLow(c)};
            out = Put(out, room, escape, 3);
            line_length_ += 3;
        } else {
            *out++ = static_cast<char>(c);
            --room;
            ++line_length_;
        }
        ++position_;
        // Tested after the byte is written: at most 71 characters plus an escape make 74, and the
        // "=" makes 75, within the 76 that quoted-printable allows.
        if (line_length_ >= kQpLineLength) {
            out = Put(out, room, "=\r\n", 3);
            line_length_ = 0;
        }
    }
    return out;
}

char* UploadEncodedElement::EncodeBase64(char* out, std::uint32_t& room) {
    while (room > kEncoderStepRoom) {
        const std::uint32_t available = filled_ - position_;
        // A group of one or two bytes is written only at the end of the source, since padding in
        // the middle would end the data early.
        if (available < 3 && (!source_exhausted_ || available == 0)) break;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_ + position_);
        const std::uint32_t take = std::min<std::uint32_t>(available, 3);
        // Missing bytes count as 0 and their characters become '=': the single byte 'M' (77) gives
        // index 19 and 16, so "TQ==".
        const unsigned b0 = bytes[0];
        const unsigned b1 = take > 1 ? bytes[1] : 0;
        const unsigned b2 = take > 2 ? bytes[2] : 0;
        const char group[4] = {
            kBase64Alphabet[b0 >> 2],
            kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)],
            take > 1 ? kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=',
            take > 2 ? kBase64Alphabet[b2 & 63] : '=',
        };
        out = Put(out, room, group, 4);
        position_ += take;
        line_length_ += 4;
        // A padded group is the last one and closes its line even when that is short. A source
        // that ends on a full group gets CR LF only if the line is full, as MeasureBody assumes.
        if (take < 3 || line_length_ >= kBase64LineLength) {
            out = Put(out, room, "\r\n", 2);
            line_length_ = 0;
        }
    }
    return out;
}

}  // namespace velka
