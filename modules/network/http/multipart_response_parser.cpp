/*
 * Buffered bytes pass through four phases: preamble lines are dropped, a header block is parsed,
 * body lines are tested for a boundary, and whatever follows the closing line is discarded.
 * Scanning marks a prefix of the buffer as deliverable; reading copies from it and moves the rest
 * to the front. A boundary found in the body stays buffered until the data before it has been
 * read, so two parts never mix in one read. Init must come first because it allocates the buffer,
 * and EndPart must accept a new part before ReadPartData gives out its data.
 */
#include "network/http/multipart_response_parser.h"

#include <algorithm>
#include <cstring>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "netbase/headers/header_parameter_list.h"
#include "netbase/headers/received_header_list.h"
#include "network/http/http_receive_buffer.h"

namespace velka {

namespace {

constexpr std::uint32_t kLeastCapacity = 5000;
// A boundary learnt from the body is at most this long.
constexpr std::uint32_t kLongestBoundary = 200;

}  // namespace

MultipartResponseParser::~MultipartResponseParser() {
    Deallocate(buffer_);
}

std::uint32_t MultipartResponseParser::CapacityFor(std::uint32_t network_buffer_bytes) {
    return network_buffer_bytes <= kLeastCapacity ? kLeastCapacity : network_buffer_bytes;
}

// A null, empty or over-long boundary leaves boundary_ as the bare "--", which makes ScanPreamble
// learn the boundary from the body.
void MultipartResponseParser::Init(const char* boundary, std::uint32_t poster_id, const UrlHandle& url) {
    boundary_.SetTextOrThrow("--");
    if (boundary && std::strlen(boundary) <= kLongestBoundary) boundary_.AppendTextOrThrow(boundary);
    poster_id_ = poster_id;
    url_ = url;
    capacity_ = CapacityFor(NetworkBufferBytes());
    Deallocate(buffer_);
    // The extra byte holds the terminating zero, which is written at buffer_[count_] even when
    // count_ equals capacity_.
    buffer_ = static_cast<char*>(AllocateOrThrow(capacity_ + 1));
    buffer_[0] = '\0';
}

// Without a dispatcher the messages are dropped, but the parser's state advances just the same.
void MultipartResponseParser::Post(unsigned message) {
    if (dispatcher_) (void)dispatcher_->PostMessage(message, poster_id_, 0);
}

// Offsets into the buffer move down with the bytes and stop at 0. With count_ 10, deliverable_ 6
// and scan_ 8, consuming 6 leaves 4, 0 and 2.
void MultipartResponseParser::Consume(std::uint32_t count) {
    count = std::min(count, count_);
    std::memmove(buffer_, buffer_ + count, count_ - count);
    count_ -= count;
    buffer_[count_] = '\0';
    deliverable_ = deliverable_ > count ? deliverable_ - count : 0;
    scan_ = scan_ > count ? scan_ - count : 0;
}

// The position must be the start of a line and not beyond count_. The length is set only for
// kBoundary and kClosing. With boundary_ "--abc", both "--abc\r\n" (length 7) and "abc\n" (length
// 4) are boundaries, while "--abcd" is data because nothing that may follow a boundary starts with
// "d".
MultipartResponseParser::LineKind MultipartResponseParser::Classify(std::uint32_t position,
                                                                    std::uint32_t& length) const {
    const std::uint32_t available = count_ - position;
    const char* line = buffer_ + position;
    bool undecided = false;
    // The boundary line may be written without its leading "--".
    for (int form = 0; form < 2; ++form) {
        const char* candidate = boundary_.Text() + (form ? 2 : 0);
        const auto n = static_cast<std::uint32_t>(boundary_.Length() - (form ? 2 : 0));
        if (n == 0) continue;
        if (available < n) {
            // The buffer ends inside the candidate: "--ab" may still become "--abc", so it must
            // not be given out as data yet.
            undecided = undecided || std::memcmp(line, candidate, available) == 0;
            continue;
        }
        if (std::memcmp(line, candidate, n) != 0) continue;
        const char* after = line + n;
        const std::uint32_t rest = available - n;
        if (rest >= 1 && after[0] == '\n') {
            length = n + 1;
            return LineKind::kBoundary;
        }
        if (rest >= 2 && after[0] == '\r' && after[1] == '\n') {
            length = n + 2;
            return LineKind::kBoundary;
        }
        if (rest >= 3 && after[0] == '-' && after[1] == '-' && after[2] == '\n') {
            length = n + 3;
            return LineKind::kClosing;
        }
        if (rest >= 4 && std::memcmp(after, "--\r\n", 4) == 0) {
            length = n + 4;
            return LineKind::kClosing;
        }
        // What follows may still turn it into a boundary line.
        const char* closings[] = {"\r\n", "--\n", "--\r\n"};
        for (const char* ending : closings)
            undecided = undecided || (rest < std::strlen(ending) && std::memcmp(after, ending, rest) == 0);
    }
    return undecided && !source_ended_ ? LineKind::kUndecided : LineKind::kData;
}

// The learnt text keeps its dashes and loses its line end: "--abc\r\n" gives length 7 and the
// boundary "--abc". The answer is false while the line has no LF, or when its text exceeds 202
// bytes, the two dashes included.
bool MultipartResponseParser::LearnBoundary(std::uint32_t position, std::uint32_t& length) {
    const char* line = buffer_ + position;
    const auto* end = static_cast<const char*>(std::memchr(line, '\n', count_ - position));
    if (!end) return false;
    length = static_cast<std::uint32_t>(end - line) + 1;
    std::uint32_t text = length - 1;
    if (text > 0 && line[text - 1] == '\r') --text;
    if (text > kLongestBoundary + 2) return false;
    boundary_.SetTextOrThrow(line, static_cast<int>(text));
    return true;
}

void MultipartResponseParser::ScanPreamble() {
    // A boundary_ of two characters is only the "--" that Init put there, so no boundary is known
    // yet.
    const bool learning = boundary_.Length() <= 2;
    for (;;) {
        if (at_line_start_) {
            std::uint32_t length = 0;
            if (learning) {
                const std::uint32_t available = count_ - scan_;
                // With fewer than two bytes buffered, an empty rest or a single "-" still counts
                // as a possible start.
                const bool dashes = available >= 2 ? std::memcmp(buffer_ + scan_, "--", 2) == 0
                                                   : available == 0 || buffer_[scan_] == '-';
                if (dashes) {
                    if (available >= 2 && LearnBoundary(scan_, length)) {
                        Consume(scan_ + length);
                        phase_ = Phase::kHeaders;
                        return;
                    }
                    // The line may still end; it waits unless it is too long
                    // to be a boundary.
                    if (available <= kLongestBoundary + 4 && !source_ended_) {
                        Consume(scan_);
                        return;
                    }
                }
            } else {
                switch (Classify(scan_, length)) {
                    case LineKind::kBoundary:
                        Consume(scan_ + length);
                        phase_ = Phase::kHeaders;
                        return;
                    case LineKind::kClosing:
                        Consume(count_);
                        finished_ = true;
                        phase_ = Phase::kEpilogue;
                        return;
                    case LineKind::kUndecided: Consume(scan_); return;
                    case LineKind::kData: break;
                }
            }
        }
        // The line is preamble: it goes.
        const auto* end = static_cast<const char*>(std::memchr(buffer_ + scan_, '\n', count_ - scan_));
        if (!end) {
            // Part of a line is being dropped, so the bytes that come next continue it and must
            // not be tested as a boundary line. An empty buffer leaves the flag as it was.
            if (scan_ < count_) at_line_start_ = false;
            Consume(count_);
            return;
        }
        Consume(static_cast<std::uint32_t>(end - buffer_) + 1);
        scan_ = 0;
        at_line_start_ = true;
    }
}

void MultipartResponseParser::ParseHeaders() {
    std::uint32_t end = 0;
    // An empty line right after the boundary line is a header block without headers.
    if (count_ >= 1 && buffer_[0] == '\n') {
        end = 1;
    } else if (count_ >= 2 && buffer_[0] == '\r' && buffer_[1] == '\n') {
        end = 2;
    } else {
        const char* crlf = static_cast<const char*>(memmem(buffer_, count_, "\n\r\n", 3));
        const char* lf = static_cast<const char*>(memmem(buffer_, count_, "\n\n", 2));
        // The earlier of the two blank-line forms ends the block. In "A: b\r\n\r\n" the match
        // begins at 5, so end is 8 and the blank line is consumed with the headers.
        if (crlf && (!lf || crlf <= lf)) end = static_cast<std::uint32_t>(crlf - buffer_) + 3;
        else if (lf) end = static_cast<std::uint32_t>(lf - buffer_) + 2;
    }
    if (end == 0) {
        // A closing boundary instead of a header block ends the body.
        std::uint32_t at = 0;
        while (at < count_ && (buffer_[at] == ' ' || buffer_[at] == '\t' || buffer_[at] == '\r' || buffer_[at] == '\n'))
            ++at;
        std::uint32_t length = 0;
        if (at < count_ && Classify(at, length) == LineKind::kClosing) {
            Consume(count_);
            finished_ = true;
            phase_ = Phase::kEpilogue;
            if (!end_notified_) {
                end_notified_ = true;
                Post(MSG_MULTIPART_FINISHED);
            }
            return;
        }
        // A block that does not end within the buffer is taken as it is.
        if (count_ < capacity_ && !source_ended_) return;
        // The source ended right after a boundary line, so there is no part to announce.
        if (count_ == 0) return;
        end = count_;
    }
    ByteString block;
    block.SetTextOrThrow(buffer_, static_cast<int>(end));
    ReceivedHeaderList headers;
    ThrowIfFailed(headers.ParseHeaderBlock(block.Text()));
    part_encoding_.Empty();
    // The type is set for every announced part and never emptied, so a non-empty one means that an
    // earlier part existed.
    const bool had_part = !part_type_.IsEmpty();
    if (ReceivedHeader* type = headers.FindHeader("Content-Type", nullptr, ReceivedHeaderList::kByText)) {
        const HeaderParameterList* parameters = type->GetParameters(
            nullptr, 0, HeaderParameterFlags::kSplitAtSemicolon | HeaderParameterFlags::kUnquoteValues);
        const HeaderParameter* first = parameters ? parameters->First() : nullptr;
        // The media type is the first parameter, a name without a value: "text/html; charset=x"
        // gives "text/html". It is cut at the first character outside 32 to 127.
        if (first && !first->HasValue() && first->Name()) {
            const char* name = first->Name();
            int length = 0;
            while (name[length] && static_cast<unsigned char>(name[length]) >= 32 &&
                   static_cast<unsigned char>(name[length]) <= 127)
                ++length;
            part_type_.SetTextOrThrow(name, length);
        }
    }
    if (ReceivedHeader* coding = headers.FindHeader("Content-Encoding", nullptr, ReceivedHeaderList::kByText))
        part_encoding_.SetTextOrThrow(coding->Value());
    if (part_type_.IsEmpty()) part_type_.SetTextOrThrow("text/plain");
    // The end of the earlier part has to be posted before the start of the new one.
    if (had_part && !end_notified_) Post(MSG_MULTIPART_FINISHED);
    end_notified_ = false;
    // Until EndPart clears this, ReadPartData gives out nothing, so the type can be fetched before
    // the data.
    part_ready_ = true;
    Post(MSG_MULTIPART_NEW_PART);
    Consume(end);
    phase_ = Phase::kBody;
    scan_ = 0;
    at_line_start_ = true;
    deliverable_ = 0;
    boundary_pending_ = false;
}

// Extends deliverable_ over whole and partial lines until a boundary line or a possible one. For
// "abc\r\n--x\r\n" with boundary_ "--x", deliverable_ becomes 5 and boundary_line_ 5. While a
// boundary is pending nothing beyond it is scanned, since those bytes belong to the next part.
void MultipartResponseParser::ScanBody() {
    if (boundary_pending_) return;
    std::uint32_t position = scan_;
    for (;;) {
        if (at_line_start_) {
            std::uint32_t length = 0;
            const LineKind kind = Classify(position, length);
            if (kind == LineKind::kBoundary || kind == LineKind::kClosing) {
                deliverable_ = position;
                scan_ = position;
                boundary_pending_ = true;
                closing_pending_ = kind == LineKind::kClosing;
                boundary_line_ = length;
                return;
            }
            // The doubtful line is held back, and scan_ stays at its start so that it is tested
            // again once more bytes are there.
            if (kind == LineKind::kUndecided) {
                deliverable_ = position;
                scan_ = position;
                return;
            }
        }
        const auto* end = static_cast<const char*>(std::memchr(buffer_ + position, '\n', count_ - position));
        if (!end) {
            deliverable_ = count_;
            scan_ = count_;
            // After a partial line the next bytes continue it, so a boundary text in them does not
            // count.
            at_line_start_ = count_ == position && at_line_start_;
            return;
        }
        position = static_cast<std::uint32_t>(end - buffer_) + 1;
        at_line_start_ = true;
        if (position == count_) {
            deliverable_ = count_;
            scan_ = count_;
            return;
        }
    }
}

void MultipartResponseParser::Process() {
    for (;;) {
        const Phase before = phase_;
        switch (phase_) {
            case Phase::kPreamble: ScanPreamble(); break;
            case Phase::kHeaders: ParseHeaders(); break;
            case Phase::kBody: ScanBody(); break;
            case Phase::kEpilogue: Consume(count_); break;
        }
        // An unchanged phase means that it needs more bytes, or that the body waits for a reader.
        if (phase_ == before) return;
    }
}

// Call this only with deliverable_ at 0: the boundary line is then at the front of the buffer, and
// Consume removes exactly that line.
void MultipartResponseParser::EndOfPartRead() {
    Consume(boundary_line_);
    boundary_pending_ = false;
    if (closing_pending_) {
        closing_pending_ = false;
        finished_ = true;
        phase_ = Phase::kEpilogue;
        Consume(count_);
    } else {
        phase_ = Phase::kHeaders;
    }
    if (!end_notified_) {
        end_notified_ = true;
        Post(MSG_MULTIPART_FINISHED);
    }
    // The next header block may already be buffered. It is parsed only now, so that its new-part
    // message follows the end message above.
    Process();
}

void MultipartResponseParser::AfterFill() {
    Process();
    if (phase_ != Phase::kBody || part_type_.IsEmpty()) {
        if (finished_ && !end_notified_) {
            end_notified_ = true;
            Post(MSG_MULTIPART_FINISHED);
        }
        return;
    }
    // One data message is enough until the next ReadPartData, which clears the flag.
    if (deliverable_ > 0 && !data_notified_) {
        data_notified_ = true;
        Post(MSG_MULTIPART_DATA);
    } else if (deliverable_ == 0 && !part_ready_ && (boundary_pending_ || source_ended_)) {
        // An accepted part with nothing left to read would get no data message, so its boundary is
        // passed here instead of in ReadPartData.
        if (boundary_pending_) EndOfPartRead();
        else if (!end_notified_) {
            finished_ = true;
            end_notified_ = true;
            Post(MSG_MULTIPART_FINISHED);
        }
    }
}

std::uint32_t MultipartResponseParser::ReadPartData(char* buffer, std::uint32_t size) {
    // Cleared even when nothing is read below, so that EndPart can post a data message for a part
    // that was not yet accepted.
    data_notified_ = false;
    if (part_type_.IsEmpty() || part_ready_ || phase_ != Phase::kBody) {
        if (source_ended_ && !finished_ && phase_ != Phase::kBody) {
            finished_ = true;
            end_notified_ = true;
            Post(MSG_MULTIPART_FINISHED);
        }
        return 0;
    }
    Process();
    const std::uint32_t count = std::min(deliverable_, size);
    if (count) {
        std::memcpy(buffer, buffer_, count);
        Consume(count);
    }
    // The last data before a boundary ends the part at once. Otherwise leftover data is announced
    // again: with 3000 bytes deliverable and a size of 2048, 952 remain and another message is
    // posted.
    if (deliverable_ == 0 && boundary_pending_) {
        EndOfPartRead();
    } else if (deliverable_ > 0 && !data_notified_) {
        data_notified_ = true;
        Post(MSG_MULTIPART_DATA);
    } else if (deliverable_ == 0 && source_ended_ && count_ == 0 && !finished_) {
        finished_ = true;
        end_notified_ = true;
        Post(MSG_MULTIPART_FINISHED);
    }
    return count;
}

void MultipartResponseParser::SetSourceEnded() {
    // Set before AfterFill, because Classify no longer answers kUndecided once it sees the flag.
    source_ended_ = true;
    // Nothing more can complete a boundary line: what was held back is data.
    AfterFill();
}

bool MultipartResponseParser::IsFinished() const {
    if (finished_) return true;
    if (!source_ended_) return false;
    if (phase_ != Phase::kBody) return true;
    return deliverable_ == 0 && (boundary_pending_ || count_ == 0);
}

// Answers null unless a part waits to be accepted. Peeking leaves it waiting; the other form
// accepts it and opens its data to ReadPartData.
const char* MultipartResponseParser::EndPart(bool peek) {
    if (!part_ready_) return nullptr;
    if (peek) return part_type_.Text();
    part_ready_ = false;
    // This also serves an empty part: the message leads to a read that finds no data and passes
    // the boundary.
    if (!data_notified_) {
        data_notified_ = true;
        Post(MSG_MULTIPART_DATA);
    }
    return part_type_.Text();
}

}  // namespace velka
