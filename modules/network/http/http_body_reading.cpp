/*
 * Hands response body bytes to the reader above, taking them first from one heap block of unread
 * bytes and then from the transport. ReadOwnData serves plain bodies up to their declared length
 * and passes chunked ones to ReadChunked, which repeats ChunkStep until the reader's buffer is
 * full or the bytes run out. ReadTrailer closes a chunked body and reports the response complete.
 * A frame that cannot be read goes to ChunkFramingError, which empties the queue and stops the
 * connection.
 */
#include <cstring>
#include <string_view>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/text/ascii.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_connection.h"
#include "network/http/http_errors.h"
#include "network/http/http_receive_buffer.h"
#include "network/http/http_request.h"
#include "network/http/line_ends.h"
#include "network/http/request_slot.h"

namespace velka {

// The block is overwritten before it is released, so response data does not stay behind in freed
// memory.
void HttpConnection::FreeBuffered() {
    if (buffered_) std::memset(buffered_, 0, buffered_length_);
    Deallocate(buffered_);
    buffered_ = nullptr;
    buffered_length_ = 0;
    buffered_position_ = 0;
}

// Using up the last byte frees the block, so a pointer taken from BufferedBytes() must not be used
// after this call.
void HttpConnection::Consume(std::uint32_t count) {
    buffered_position_ += count;
    if (buffered_position_ >= buffered_length_) FreeBuffered();
}

// Joins the unread rest and the new bytes in a fresh block, dropping what was consumed: 4 unread
// and 5 new bytes give a block of 10, the last for a terminator that the length does not count. On
// false the connection has already been stopped, so the caller must simply return.
bool HttpConnection::Buffer(const char* data, std::uint32_t length) {
    const std::uint32_t rest = Buffered();
    auto* block = static_cast<char*>(AllocateOrNull(rest + length + 1));
    if (!block) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneral);
        ProtocolLayer::ConnectionClosed();
        Stop();
        SetSink(nullptr);
        return false;
    }
    if (rest) std::memcpy(block, BufferedBytes(), rest);
    std::memcpy(block + rest, data, length);
    block[rest + length] = '\0';
    FreeBuffered();
    buffered_ = block;
    buffered_length_ = rest + length;
    return true;
}

std::uint32_t HttpConnection::ReadOwnData(char* buffer, std::uint32_t size) {
    CallGuard guard(this);
    // The first read of a body cancels the wait message that Load posted for this request.
    if (delivered_ == 0 && current_)
        if (MessageDispatcher* dispatcher = Dispatcher())
            dispatcher->RemoveDelayedMessage(MSG_HTTP_RESPONSE_WAIT, Id(), static_cast<std::intptr_t>(current_->Id()));
    if (!current_) return 0;
    std::uint32_t count = 0;
    if (chunked_) return ReadChunked(buffer, size);
    const HttpResponse* response = response_.Get();
    if (response && response->length_known) {
        // Keeps a read from running into the next response: with a length of 1000 and 900
        // delivered, a 500 byte buffer gets at most 100. The comparison avoids an unsigned wrap
        // when more was delivered than declared.
        const std::uint64_t left = content_length_ > delivered_ ? content_length_ - delivered_ : 0;
        if (left < size) size = static_cast<std::uint32_t>(left);
    }
    if (Buffered()) {
        count = Buffered() < size ? Buffered() : size;
        std::memcpy(buffer, BufferedBytes(), count);
        Consume(count);
        delivered_ += count;
        const bool length_reached = response && response->length_known && delivered_ >= content_length_;
        // Buffered bytes are served without touching the transport, so another ready message has
        // to bring the reader back for the rest.
        if (!length_reached && !read_done_) PostOwn(MSG_COMM_DATA_READY);
    } else if (!read_done_ && size > 0) {
        count = ProtocolLayer::ReadOwnData(buffer, size);
        read_done_ = true;
        delivered_ += count;
    }
    if (IsClosed()) {
        ConnectionEnded(0);
    } else if (response_.Get() && response_->length_known && delivered_ >= content_length_) {
        ResponseComplete();
    }
    return count;
}

// A chunk frame that cannot be read: the requests behind go elsewhere (a
// pipelining stall), and the current one fails unless it is followed by
// others and may be sent again.
void HttpConnection::ChunkFramingError() {
    FreeBuffered();
    HttpRequest* request = current_;
    CountStall();
    chunked_ = false;
    expect_chunk_size_ = false;
    reading_trailer_ = false;
    // Must come before the queue is given back, because GiveBackRequests clears current_ and cuts
    // the request's tie to this connection.
    if (request && !(request->followed && !request->HasUrlFlag())) {
        EndRequest(request, kErrorMalformedResponse);
    }
    (void)GiveBackRequests(nullptr, true);
    ConnectionEnded(0);
    Stop();
}

// Works in two passes: over the bytes already buffered, then, if the reader still has room, over
// what a single transport read adds. The return value counts the bytes copied even when the frame
// breaks midway.
std::uint32_t HttpConnection::ReadChunked(char* buffer, std::uint32_t size) {
    std::uint32_t copied = 0;
    ChunkStepResult step;
    auto run_steps = [&] {
        do {
            step = ChunkStep(buffer + copied, size - copied);
            copied += step.copied;
        } while (step.go_on && !step.done && !step.broken && copied < size);
    };
    run_steps();
    if (step.broken) {
        ChunkFramingError();
        return copied;
    }
    if (copied >= size || step.done) {
        // Bytes left after the last chunk belong to the next response, which OnMessage starts on
        // this message.
        if (step.done && Buffered()) PostOwn(MSG_HTTP_NEXT_RESPONSE);
        else if (!read_done_ && !step.done) PostOwn(MSG_COMM_DATA_READY);
        return copied;
    }
    if (read_done_) return copied;
    std::uint32_t capacity = 0;
    char* data = HttpReceiveBuffer(capacity);
    // Leaves space for the unread bytes, so the joined block holds at most capacity - 1 of them:
    // with 8192 and 3000 unread, up to 5191 are read.
    const std::uint32_t room = capacity - 1 > Buffered() ? capacity - 1 - Buffered() : 0;
    const std::uint32_t count = room ? ProtocolLayer::ReadOwnData(data, room) : 0;
    read_done_ = true;
    if (count > 0) {
        if (!Buffer(data, count)) return copied;
        run_steps();
        if (step.broken) {
            ChunkFramingError();
            return copied;
        }
        if (step.done && Buffered()) PostOwn(MSG_HTTP_NEXT_RESPONSE);
    }
    if (!Buffered() && IsClosed() && current_ && !step.done) ConnectionEnded(0);
    return copied;
}

// Does one piece of work per call: a size line, the trailer or a run of chunk data. A result
// without go_on, done or broken means that more bytes have to arrive first.
HttpConnection::ChunkStepResult HttpConnection::ChunkStep(char* buffer, std::uint32_t size) {
    ChunkStepResult result;
    // Equal counters, zero and zero included, mean that no chunk data is due and a size line comes
    // next.
    if (!reading_trailer_ && !expect_chunk_size_ && chunk_used_ >= chunk_size_) {
        expect_chunk_size_ = true;
        if (!Buffered()) {
            PostOwn(MSG_COMM_DATA_READY);
            return result;
        }
    }
    if (expect_chunk_size_) {
        const char* bytes = BufferedBytes();
        const std::uint32_t length = Buffered();
        std::uint32_t at = 0;
        while (at < length && !IsLineEnd(bytes[at])) ++at;
        // One byte must follow the first line end character, so "1A" with a lone CR waits: its LF
        // may still be on the way.
        if (at + 1 >= length) {
            // No complete size line yet: one that never ends is a broken
            // frame once it fills the buffer.
            if (length >= NetworkBufferBytes() - 1) result.broken = true;
            return result;
        }
        std::uint64_t chunk_size = 0;
        std::uint32_t digits = 0;
        while (digits < at && IsAsciiHexDigit(bytes[digits])) {
            // Refusing anything above 2^59 - 1 before the next digit keeps the size below 2^63, so
            // the multiplication cannot overflow.
            if (chunk_size > (UINT64_MAX >> 4) / 2) {
                result.broken = true;
                return result;
            }
            chunk_size = chunk_size * 16 + static_cast<std::uint64_t>(AsciiHexValue(bytes[digits]));
            ++digits;
        }
        // Digits stop at the first other character, so "1A;x" reads as 26 and the remainder of the
        // line is skipped, but a line without a leading digit is broken.
        if (digits == 0) {
            result.broken = true;
            return result;
        }
        const std::uint32_t end = at + LineEndLength(bytes + at, length - at);
        Consume(end);
        expect_chunk_size_ = false;
        chunk_size_ = chunk_size;
        chunk_used_ = 0;
        if (chunk_size == 0) reading_trailer_ = true;
        result.go_on = Buffered() > 0;
        return result;
    }
    if (reading_trailer_) {
        if (!ReadTrailer()) return result;
        result.done = true;
        return result;
    }
    // Data of the current chunk.
    const std::uint64_t rest = chunk_size_ - chunk_used_;
    std::uint32_t count = size;
    if (rest < count) count = static_cast<std::uint32_t>(rest);
    if (Buffered() < count) count = Buffered();
    // With 10 bytes left in the chunk, 11 buffered bytes yield 9 and 12 yield all 10.
    if (size >= rest && Buffered() >= rest && count > 0 && (Buffered() < 4 || Buffered() - rest < 2)) {
        // The chunk's last byte waits until its line end can be consumed
        // with it.
        --count;
    }
    if (count > 0) std::memcpy(buffer, BufferedBytes(), count);
    result.copied = count;
    chunk_used_ += count;
    delivered_ += count;
    Consume(count);
    if (chunk_used_ >= chunk_size_ && Buffered()) {
        const std::uint32_t end = LineEndLength(BufferedBytes(), Buffered());
        if (end == 0 || (end == 1 && Buffered() == 1 && BufferedBytes()[0] == '\r')) {
            if (end == 0) {
                result.broken = true;
                return result;
            }
            // A CR alone: its LF may follow.
            return result;
        }
        Consume(end);
        expect_chunk_size_ = true;
        result.go_on = Buffered() > 0;
        return result;
    }
    // A step that copied nothing must not ask for another, or the loop in ReadChunked would spin
    // on the same bytes.
    result.go_on = count > 0 && Buffered() > 0;
    return result;
}

// After the last chunk: the blank line, or trailer lines up to it. False
// while it has not all arrived.
bool HttpConnection::ReadTrailer() {
    const char* bytes = BufferedBytes();
    const std::uint32_t length = Buffered();
    if (length >= 1 && IsLineEnd(bytes[0])) {
        if (length < 2 && bytes[0] == '\r') return false;
        Consume(LineEndLength(bytes, length));
    } else {
        const std::string_view text(bytes, length);
        // The three forms of a blank line are tried in turn, and skip is the length of the one
        // found, so that consumption ends right behind it.
        std::size_t end = text.find("\r\n\r\n");
        std::size_t skip = 4;
        if (end == std::string_view::npos) {
            end = text.find("\n\r\n");
            skip = 3;
        }
        if (end == std::string_view::npos) {
            end = text.find("\n\n");
            skip = 2;
        }
        if (end == std::string_view::npos) {
            if (length >= NetworkBufferBytes() - 1) FailMalformed();
            return false;
        }
        HttpResponse* response = response_.Get();
        if (response) {
            response->trailers.Clear();
            response->trailers.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
            ByteString trailer;
            // The two extra bytes keep the last line's own end: for "A: b" followed by two CR LF
            // pairs, end is 4, 6 bytes are parsed and 8 consumed.
            if (trailer.SetText(bytes, static_cast<int>(end + 2)) == 0 &&
                response->trailers.ParseHeaderBlock(trailer.Text()) == 0) {
                response->has_trailers = true;
                Progress(current_, kProgressHeaderReceived);
            } else {
                MemoryManager::ReportStatus(kStatusOutOfMemory);
            }
        }
        Consume(static_cast<std::uint32_t>(end + skip));
    }
    // Chunk mode is left before ResponseComplete runs, so that call does not find the framing
    // state of the finished body.
    chunked_ = false;
    expect_chunk_size_ = false;
    reading_trailer_ = false;
    ResponseComplete();
    return true;
}

}  // namespace velka
