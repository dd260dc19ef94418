#pragma once

#include <cstdint>

#include "core/text/byte_string.h"
#include "url/loading/multipart_parser.h"
#include "url/records/url_handle.h"

namespace velka {

class MessageDispatcher;

// Splits a multipart response (a stream of pages or pictures that replace
// each other) into its parts. The HTTP load handler feeds it the raw body
// and reads each part's data through it; it tells the URL's load state on
// the handler's dispatcher when a part begins (MSG_MULTIPART_NEW_PART),
// when part data can be read (MSG_MULTIPART_DATA) and when a part or the
// whole body has ended (MSG_MULTIPART_FINISHED). What comes before the
// first boundary line and after the closing one is never delivered.
//
// Its buffer has a fixed capacity: bytes are taken from the source only
// while there is room, a header block that does not end within it is cut,
// and preamble lines are dropped as they are scanned, so that no input
// grows it.
class MultipartResponseParser : public MultipartParser {
public:
    explicit MultipartResponseParser(MessageDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    ~MultipartResponseParser() override;

    // The boundary (null or empty: the first line that begins with "--"
    // becomes it), the id the messages carry and the URL. Throws -2.
    void Init(const char* boundary, std::uint32_t poster_id, const UrlHandle& url);
    // The capacity "Network Buffer Size" gives, at least 5000 bytes.
    static std::uint32_t CapacityFor(std::uint32_t network_buffer_bytes);

    // Takes bytes from read (buffer, size) -> count (the request's
    // ReadOwnData) as long as it gives some and there is room.
    template <typename Read>
    void FillFromSource(Read&& read) {
        while (count_ < capacity_) {
            const std::uint32_t room = capacity_ - count_;
            const std::uint32_t count = read(buffer_ + count_, room < kReadStep ? room : kReadStep);
            if (count == 0) break;
            count_ += count;
            buffer_[count_] = '\0';
            // What follows the closing boundary is read and dropped.
            if (finished_) count_ = 0;
        }
        AfterFill();
    }
    // Copies data of the current part; answers the count.
    std::uint32_t ReadPartData(char* buffer, std::uint32_t size);
    // The response has ended: what is held back is delivered.
    void SetSourceEnded();
    bool SourceEnded() const { return source_ended_; }
    // The closing boundary was read, or the source ended and nothing is
    // left to deliver.
    bool IsFinished() const;

    // MultipartParser.
    const char* EndPart(bool peek) override;
    bool IsBodyComplete() const override { return IsFinished(); }
    const char* PartContentCoding() const override { return part_encoding_.IsEmpty() ? nullptr : part_encoding_.Text(); }

    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t Count() const { return count_; }

private:
    static constexpr std::uint32_t kReadStep = 4096;
    enum class Phase { kPreamble, kHeaders, kBody, kEpilogue };
    // What a line that begins at a position is.
    enum class LineKind { kData, kUndecided, kBoundary, kClosing };

    void AfterFill();
    void Post(unsigned message);
    // Runs the phases over the buffered bytes as far as they go.
    void Process();
    void ScanPreamble();
    void ParseHeaders();
    void ScanBody();
    // Whether the line at the position is a boundary line; length is the
    // length of the line with its line end.
    LineKind Classify(std::uint32_t position, std::uint32_t& length) const;
    bool LearnBoundary(std::uint32_t position, std::uint32_t& length);
    void Consume(std::uint32_t count);
    void EndOfPartRead();

    MessageDispatcher* dispatcher_;
    std::uint32_t poster_id_ = 0;
    UrlHandle url_;
    // "--" and the boundary.
    ByteString boundary_;
    Phase phase_ = Phase::kPreamble;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    // Bytes at the front that are data of the current part.
    std::uint32_t deliverable_ = 0;
    // Where scanning goes on, and whether that is the start of a line.
    std::uint32_t scan_ = 0;
    bool at_line_start_ = true;
    // A boundary line ends the current part at deliverable_; its length.
    bool boundary_pending_ = false;
    bool closing_pending_ = false;
    std::uint32_t boundary_line_ = 0;
    bool data_notified_ = false;
    bool end_notified_ = true;
    bool source_ended_ = false;
    bool part_ready_ = false;
    bool finished_ = false;
    ByteString part_type_;
    ByteString part_encoding_;
};

}  // namespace velka
