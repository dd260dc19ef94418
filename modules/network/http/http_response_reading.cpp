/*
 * Reads the answers on an HTTP connection: collects header bytes until the blank line, parses
 * status, version and headers, and decides how the body ends and whether the connection lives on.
 * ProcessReceivedData drives it, calling ReadHeaders for the current request and then passing body
 * bytes to the base class, or completing the response when there is no body. Bytes read past a
 * header block are buffered and used before the next read. Many steps can end or replace current_,
 * so it is checked again after them. Requests queued behind the current one are released or given
 * back according to what the headers say.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "core/text/ascii.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/chain/secure_layer_port.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_connection.h"
#include "network/http/http_errors.h"
#include "network/http/http_receive_buffer.h"
#include "network/http/http_request.h"
#include "network/http/line_ends.h"
#include "network/http/request_slot.h"

namespace velka {

namespace {

// Where the header block ends in the text (just after its blank line), or
// -1: the earliest "\r\n\r\n", "\n\n" or "\n\r\n".
std::ptrdiff_t FindHeaderEnd(std::string_view text) {
    // Looks only at line feeds, so mixed line ends work too. For "A\r\n\r\n" the feed at index 2
    // is followed by "\r\n", and the result is 5, the offset of the first body byte.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        if (i + 1 < text.size() && text[i + 1] == '\n') return static_cast<std::ptrdiff_t>(i + 2);
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') return static_cast<std::ptrdiff_t>(i + 3);
    }
    return -1;
}

// A decimal number that fits 63 bits, leading blanks skipped; false for no
// digits, an overflow or anything but blanks after the digits.
bool ParseLength(const char* text, std::uint64_t& out) {
    while (*text == ' ' || *text == '\t') ++text;
    // Rejects a sign as well as an empty value.
    if (!IsAsciiDigit(*text)) return false;
    std::uint64_t value = 0;
    for (; IsAsciiDigit(*text); ++text) {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        // Tests before multiplying, so value itself cannot overflow. The largest value passed is
        // 9223372036854775807: with 922337203685477580 collected, a final 7 fits and an 8 is
        // refused.
        if (value > (UINT64_MAX / 2 - digit) / 10) return false;
        value = value * 10 + digit;
    }
    while (*text == ' ' || *text == '\t' || IsLineEnd(*text)) ++text;
    // Something like "12, 12" or "12abc" fails here, and ParseResponseHeaders then treats the
    // whole response as malformed.
    if (*text) return false;
    out = value;
    return true;
}

}  // namespace

// Prepares for another header block, whether the next response or the final one after an interim
// answer. Clearing header_complete is what makes ProcessReceivedData call ReadHeaders again.
void HttpConnection::ResetForResponse() {
    if (HttpResponse* response = response_.Get()) response->Reset();
    header_text_.Wipe();
    if (current_) current_->header_complete = false;
    content_length_ = 0;
    delivered_ = 0;
}

// False means that the response is finished with its headers. A length of 0 counts only while
// length_known is set, so clearing that flag makes the connection wait for a body or a close.
bool HttpConnection::BodyExpected() const {
    const HttpResponse* response = response_.Get();
    if (!current_ || current_->Method() == HttpMethod::kHead) return false;
    if (response && response->status == 304) return false;
    return !(response && response->length_known && response->content_length == 0);
}

// Ends the current request with an error, gives back the others and closes. The request pointer is
// taken first, and closing_ is set before EndRequest runs. Callers must return straight afterwards
// without relying on current_.
void HttpConnection::FailMalformed() {
    HttpRequest* request = current_;
    FreeBuffered();
    header_text_.Wipe();
    closing_ = true;
    if (request) {
        EndRequest(request, kErrorMalformedResponse);
        (void)GiveBackRequests(nullptr, true);
    }
    CloseDown();
}

// The body of a refused CONNECT is the proxy's own page: the layers above
// the tunnel never see it. The refusal ends with its body or the close.
void HttpConnection::DiscardRefusal() {
    std::uint32_t capacity = 0;
    char* scratch = HttpReceiveBuffer(capacity);
    for (;;) {
        std::uint32_t count = Buffered();
        if (count) {
            // Takes no more than what is left of a known length, so that bytes behind it stay
            // buffered. With a length of 100, 60 delivered and 70 buffered, 40 are consumed.
            const HttpResponse* response = response_.Get();
            if (response && response->length_known && content_length_ - delivered_ < count)
                count = static_cast<std::uint32_t>(content_length_ - delivered_);
            Consume(count);
        } else if (!read_done_) {
            // Reads at most once per round of ProcessReceivedData; after that an empty buffer
            // gives a count of 0 and ends the loop.
            count = ProtocolLayer::ReadOwnData(scratch, capacity);
            read_done_ = true;
        }
        delivered_ += count;
        const HttpResponse* response = response_.Get();
        if (response && response->length_known && delivered_ >= content_length_) {
            ResponseComplete();
            return;
        }
        if (count == 0) break;
    }
    // Without a known length, the close is what ends the refusal.
    if (IsClosed()) ConnectionEnded(0);
}

void HttpConnection::ProcessReceivedData() {
    CallGuard guard(this);
    // Allows one read from the layer below for this call. ReadHeaders and DiscardRefusal set it,
    // so that further turns of the loop work on buffered bytes only.
    read_done_ = false;
    for (;;) {
        // Data with no request to receive it means that the connection has no more use.
        if (!current_) {
            PostOwn(MSG_COMM_FINISHED);
            break;
        }
        RecordActivity();
        HttpRequest* request = current_;
        bool go_on = true;
        if (!request->header_complete) go_on = ReadHeaders();
        if (go_on) {
            // The request was taken away while its headers were read, for instance by
            // CheckStatusLine giving it back. The bytes still to come would belong to no one, so
            // the connection is shut down.
            if (current_ != request) {
                ProtocolLayer::ConnectionClosed();
                Stop();
                SetSink(nullptr);
                PostOwn(MSG_COMM_FINISHED);
                break;
            }
            HttpResponse* response = response_.Get();
            // Saved before the body is handled, since completing the response may let go of it.
            last_status_ = response ? response->status : 0;
            if (BodyExpected()) {
                if (request->IsConnect()) {
                    // In an open tunnel the bytes belong to the layers above and pass through
                    // unchanged.
                    if (request->tunnel_open) {
                        ConnectionBase::ProcessReceivedData();
                    } else {
                        Progress(request, kProgressConnectRefused);
                        DiscardRefusal();
                    }
                    break;
                }
                // With a second request queued, the headers of the first decide its fate: a
                // closing connection gives it and its followers back, while a kept one lets it go
                // out if it was waiting for exactly this moment. A request that is being resent
                // does not release its follower.
                if (RequestSlot* head = FirstSlot(); head && head->Next() && head->Next()->Request()) {
                    HttpRequest* next = head->Next()->Request();
                    if (response && response->close) {
                        (void)GiveBackRequests(head->Next(), true);
                    } else if (request->fully_sent && next->wait_previous_header && !request->resent) {
                        next->wait_previous_header = false;
                        RequestMoreData();
                    }
                }
                ConnectionBase::ProcessReceivedData();
            } else {
                Progress(request, kProgressNoBody);
                ResponseComplete();
                // Buffered bytes after a bodiless response are the start of the next one, so the
                // loop goes round for the new current request.
                if (current_ && Buffered() && current_ != request) continue;
                break;
            }
        }
        // Also goes round after an interim answer, which cleared header_complete on the same
        // request.
        if (Buffered() && current_ && (current_ != request || !current_->header_complete)) continue;
        // The close is reported only when the buffer is empty, otherwise a response that had
        // already arrived would be lost.
        if (IsClosed() && !Buffered() && !slots_.IsEmpty()) ConnectionEnded(0);
        break;
    }
    read_done_ = false;
}

bool HttpConnection::ReadHeaders() {
    // ParseResponseHeaders can call out while it works; a nested read would change header_text_
    // under its pointers.
    if (parsing_headers_) return false;
    std::uint32_t capacity = 0;
    char* data = HttpReceiveBuffer(capacity);
    std::uint32_t length = 0;
    // Buffered bytes come first, because they arrived before anything still to be read.
    if (Buffered()) {
        length = Buffered() < capacity ? Buffered() : capacity;
        std::memcpy(data, BufferedBytes(), length);
        Consume(length);
    } else {
        if (read_done_) return false;
        length = ProtocolLayer::ReadOwnData(data, capacity);
    }
    read_done_ = true;
    data[length] = '\0';
    if (!current_) return false;
    if (length == 0) return false;

    // Checked only at the start of a response. A false answer means that CheckStatusLine has dealt
    // with the bytes itself, and returning true lets ProcessReceivedData act on the state it left.
    if (header_text_.IsEmpty() && length > 4 && !CheckStatusLine(data, length)) return true;

    // The blank line may straddle the text collected and the new bytes.
    std::uint32_t start = 0;
    if (header_text_.IsEmpty()) {
        while (start < length && IsLineEnd(data[start])) ++start;
    }
    // Line ends before the status line are skipped, but only while nothing has been collected yet.
    std::string_view fresh(data + start, length - start);
    std::ptrdiff_t end = -1;
    const auto collected = static_cast<std::uint32_t>(header_text_.Length());
    if (collected > 0) {
        // Three bytes from each side are enough, since the longest end mark has four. If the
        // collected text ends in "\r\n\r" and the new bytes begin with "\n", the joined text gives
        // an end of 4, and 4 - 3 = 1 new byte belongs to the headers.
        const std::uint32_t tail = collected < 3 ? collected : 3;
        char joined[3 + 3];
        std::memcpy(joined, header_text_.Text() + collected - tail, tail);
        const std::uint32_t head = fresh.size() < 3 ? static_cast<std::uint32_t>(fresh.size()) : 3;
        std::memcpy(joined + tail, fresh.data(), head);
        const std::ptrdiff_t joined_end = FindHeaderEnd(std::string_view(joined, tail + head));
        // An end inside the old tail is ignored; only one that reaches into the new bytes can be
        // turned into an offset there.
        if (joined_end > static_cast<std::ptrdiff_t>(tail)) end = joined_end - tail;
    }
    if (end < 0) end = FindHeaderEnd(fresh);
    bool complete = end >= 0;
    // A header block that the close cuts after a whole line is taken as
    // it stands; one cut inside a line is broken (its last value is not
    // whole), and the connection's end decides on sending again.
    if (!complete && IsClosedByPeer() && !fresh.empty() && IsLineEnd(fresh.back())) {
        complete = true;
        end = static_cast<std::ptrdiff_t>(fresh.size());
    }
    const auto header_part = complete ? static_cast<std::uint32_t>(end) : static_cast<std::uint32_t>(fresh.size());
    // Saves the bytes behind the blank line before anything is parsed, so that the body or the
    // next response finds them in the buffer.
    if (complete && header_part < fresh.size() && !Buffer(fresh.data() + header_part, static_cast<std::uint32_t>(fresh.size()) - header_part))
        return false;
    // Tested before appending, so the collected text stays within the limit however the block is
    // split among reads.
    if (collected + header_part > kMaxHeaderBytes) {
        FailMalformed();
        return false;
    }
    header_text_.AppendTextOrThrow(fresh.data(), static_cast<int>(header_part));
    if (!complete) return false;

    // Set before parsing, because HandleCompleteHeader may clear it again for an interim answer,
    // and the final return depends on which it was.
    current_->header_complete = true;
    ParseResponseHeaders();
    header_text_.Wipe();
    HandleCompleteHeader();
    if (!current_) return false;
    // A response without body (HEAD, 304, a known length of 0) completes
    // at once; one with body bytes here goes on to them.
    return (current_->header_complete && Buffered()) || (current_->header_complete && !BodyExpected());
}

void HttpConnection::HandleCompleteHeader() {
    HttpRequest* request = current_;
    if (!request) return;
    HttpResponse* response = response_.Get();
    const int status = response ? response->status : 0;
    if (request->IsConnect() && status == 200) {
        // A 200 to a CONNECT opens the tunnel: the layers above are told that they are connected,
        // the request lets go of the proxy's response, and they are asked for data. That order
        // matters, as the first call may already end the request.
        request->tunnel_open = true;
        (void)ConnectionBase::ConnectionEstablished();
        if (!current_) return;
        if (request->SetResponse(nullptr) != 0) {
            Stop();
            request->Post(MSG_COMM_FAILED, kErrorGeneral);
            (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneral);
            return;
        }
        (void)ConnectionBase::RequestMoreData();
        return;
    }
    MessageDispatcher* dispatcher = Dispatcher();
    // Any complete header answers the wait for a 100, even a final status, so the timer is
    // cancelled before the status is looked at.
    if (sending_ && sending_->wait_for_continue && dispatcher) {
        dispatcher->Unsubscribe(this, MSG_HTTP_CONTINUE_WAIT, sending_->Id());
        dispatcher->RemoveDelayedMessage(MSG_HTTP_CONTINUE_WAIT, sending_->Id(), 0);
    }
    if (status >= 100 && status <= 199) {
        // An interim answer: dropped, the final one follows. A server that
        // sends nothing else ends here.
        if (++request->interim_responses > kMaxInterimResponses) {
            FailMalformed();
            return;
        }
        if (status == 100) {
            // A 100 that a POST or PUT never asked for starts a timer, in case the final answer
            // does not come. The flag keeps further ones from starting another, and
            // EndUnaskedContinueWait stops it at the final header.
            if ((request->Method() == HttpMethod::kPost || request->Method() == HttpMethod::kPut) &&
                !request->wait_for_continue && !waiting_unasked_continue_ && dispatcher) {
                if (dispatcher->Subscribe(this, MSG_HTTP_CONTINUE_HANG, request->Id()) == 0)
                    (void)dispatcher->PostDelayedMessage(MSG_HTTP_CONTINUE_HANG, request->Id(), 0, kContinueHangMs);
                waiting_unasked_continue_ = true;
                Progress(request, kProgressUnaskedContinue);
            }
            if (sending_ && sending_->wait_for_continue) sending_->body_may_go = true;
        }
        // Forgets the interim headers before more data is asked for, so that the final answer is
        // parsed from an empty state.
        ResetForResponse();
        RequestMoreData();
        return;
    }
    EndUnaskedContinueWait();
    Progress(request, kProgressHeaderReceived);
}

void HttpConnection::EndUnaskedContinueWait() {
    // The flag is dropped even when no dispatcher or current request is left to cancel the timer
    // with.
    if (!waiting_unasked_continue_) return;
    waiting_unasked_continue_ = false;
    if (MessageDispatcher* dispatcher = Dispatcher(); dispatcher && current_) {
        dispatcher->Unsubscribe(this, MSG_HTTP_CONTINUE_HANG, current_->Id());
        dispatcher->RemoveDelayedMessage(MSG_HTTP_CONTINUE_HANG, current_->Id(), 0);
    }
}

// True means that the text can be parsed as a header block. False means that it was handled here:
// the request was given back, or the bytes became the body of a made-up 200 response.
bool HttpConnection::CheckStatusLine(const char* text, std::uint32_t length) {
    if (!text) return true;
    while (length > 0 && IsLineEnd(*text)) {
        ++text;
        --length;
    }
    // "HTTP" must be followed by some character other than a tab; a slash or a blank both pass.
    if (length >= 5 && StartsWithIgnoringAsciiCase(std::string_view(text, 4), "HTTP") && text[4] != '\t') return true;
    if (!current_) return false;
    HttpRequest* request = current_;
    const HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
    // Text like this is not believed from a server known to speak HTTP/1.1 or on a connection that
    // has already answered. The request is then given back, unless it has had more than 4
    // attempts, has the URL flag, carries a body or is an OPTIONS; such a request stays and takes
    // the bytes as its answer.
    if (!no_response_yet_ || (flags && flags->version_known && flags->may_speak_http11)) {
        closing_ = true;
        const bool keep_current = request->attempts > 4 || request->HasUrlFlag() || request->UsesBodyMethod() ||
                                  request->Method() == HttpMethod::kOptions;
        RequestSlot* head = FirstSlot();
        if (!keep_current) (void)GiveBackRequests(nullptr, true);
        else if (head && head->Next()) (void)GiveBackRequests(head->Next(), true);
        if (!keep_current || !current_) return false;
    }
    // Bytes without a status line: the body of a plain 200 answer.
    if (!Buffer(text, length)) return false;
    request->header_complete = true;
    if (HttpResponse* response = response_.Get()) {
        response->status = 200;
        response->close = true;
    }
    closing_ = true;
    if (RequestSlot* head = FirstSlot(); head && head->Next()) (void)GiveBackRequests(head->Next(), true);
    Progress(request, kProgressHeaderReceived);
    return false;
}

void HttpConnection::ParseVersion(const char* text) {
    HttpResponse* response = response_.Get();
    HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
    const std::string_view view(text);
    // Applies the HTTP/1.0 rules to this response and connection; learn also marks the version as
    // settled. The close set here is only the default, which a Keep-Alive token undoes later in
    // ApplyConnectionHeader.
    auto old_version = [&](bool learn) {
        if (flags) flags->may_speak_http11 = false;
        response->close = true;
        response->http11 = false;
        http10_ = true;
        if (learn) {
            if (flags) flags->version_known = true;
            version_known_ = true;
        }
    };
    if (StartsWithIgnoringAsciiCase(view, "HTTP/")) {
        int major = 0;
        int minor = 0;
        const bool both = std::sscanf(text + 5, "%d.%d", &major, &minor) == 2;
        // "HTTP/1.0" and "HTTP/0.9" are below 1.1, "HTTP/1.1" and "HTTP/2.0" are not. A version
        // that cannot be read is not below either.
        const bool below11 = both && (major < 1 || (major == 1 && minor == 0));
        if (!version_known_) {
            if (both) {
                if (below11) {
                    old_version(true);
                } else {
                    response->http11 = true;
                    http10_ = false;
                    if (flags) flags->version_known = true;
                    version_known_ = true;
                }
            }
        } else if (below11) {
            old_version(false);
        } else if (http10_) {
            // Once a connection has settled on 1.0, a later 1.1 status line does not raise it.
            response->http11 = false;
            response->close = true;
        } else {
            response->http11 = true;
        }
    } else if (view.size() > 4 && StartsWithIgnoringAsciiCase(view, "HTTP") && (view[4] == ' ' || view[4] == '\t')) {
        old_version(true);
    }
}

void HttpConnection::ParseResponseHeaders() {
    HttpResponse* response = response_.Get();
    if (!response || header_text_.IsEmpty()) return;
    // Keeps ReadHeaders from running again until parsing is over; every exit from here on has to
    // clear it.
    parsing_headers_ = true;
    const char* text = header_text_.Text();
    while (IsLineEnd(*text)) ++text;
    // Goes first, since the connection header and framing rules below depend on http11 and close.
    ParseVersion(text);

    // The status line.
    const char* line_end = text;
    while (*line_end && !IsLineEnd(*line_end)) ++line_end;
    const char* blank = text;
    while (blank < line_end && !(*blank == ' ' && IsAsciiDigit(blank[1]))) ++blank;
    const char* headers = nullptr;
    if (blank < line_end) {
        const char* digits = blank + 1;
        int status = 0;
        while (IsAsciiDigit(*digits) && status < 100000) status = status * 10 + (*digits++ - '0');
        response->status = status;
        const char* phrase = blank + 4 <= line_end ? blank + 4 : line_end;
        while (phrase < line_end && (*phrase == ' ' || *phrase == '\t')) ++phrase;
        const char* phrase_end = line_end;
        while (phrase_end > phrase && (phrase_end[-1] == ' ' || phrase_end[-1] == '\t')) --phrase_end;
        // The reason is a copy, so it outlives the wiping of header_text_.
        response->reason.SetTextOrThrow(phrase, static_cast<int>(phrase_end - phrase));
        headers = line_end;
        if (*headers == '\r') ++headers;
        if (*headers == '\n') ++headers;
    }
    if (current_) response->request_time = current_->RequestTime();
    response->headers.Clear();
    // The known names are set before the block is parsed.
    response->headers.SetKnownNames(kKnownHttpHeaderNames, kKnownHttpHeaderCount);
    if (headers) ThrowIfFailed(response->headers.ParseHeaderBlock(headers));

    // Framing by length.
    content_length_ = 0;
    response->content_length = 0;
    if (const ReceivedHeader* header = response->headers.FindHeader("Content-Length"); header && header->Value()) {
        std::uint64_t length = 0;
        // A length that cannot be trusted would misplace the start of the next response, so the
        // connection is given up.
        if (!ParseLength(header->Value(), length)) {
            parsing_headers_ = false;
            FailMalformed();
            return;
        }
        response->content_length = length;
        content_length_ = length;
        response->length_known = true;
    }
    if (response->status == 206) {
        if (const ReceivedHeader* header = response->headers.FindHeader("Content-Range");
            header && header->Value() && StartsWithIgnoringAsciiCase(std::string_view(header->Value()), "bytes ")) {
            unsigned long long first = 0;
            unsigned long long last = 0;
            unsigned long long total = 0;
            // The response reports the size of the whole resource while content_length_ keeps that
            // of the part. "bytes 500-999/1200" gives 1200 beside a Content-Length of 500. With
            // "*" as the total only two numbers are read, and nothing changes.
            if (std::sscanf(header->Value(), "%*s %llu-%llu/%llu", &first, &last, &total) == 3) {
                response->content_length = total;
                response->length_known = true;
            }
        }
    }
    // This order matters: the Connection header may remove headers of this hop, and the transfer
    // coding then overrides the Content-Length read above, before the rules below decide whether
    // only a close can end the body.
    const bool keep_alive_token = ApplyConnectionHeader();
    if (!type_known_) ServerQuirks();
    ApplyTransferEncoding();
    // The rules below need the response; the parsing flag is cleared on this way out too, or no
    // later header could be read.
    if (!response_.Get()) {
        parsing_headers_ = false;
        return;
    }
    if (response->status == 304) chunked_ = false;
    // With neither a length nor chunks, only the end of the connection can mark the end of the
    // body.
    if (!response->length_known && !chunked_ && response->status != 304) response->close = true;
    // What follows an accepted CONNECT is tunnel data, so a length given in its headers must not
    // limit it.
    if (current_ && current_->IsConnect() && response->status == 200) {
        response->length_known = false;
        response->close = true;
    }
    // Comes after ServerQuirks, so a server found unfit by this very response is covered as well.
    if (server_ && server_->Flags().no_pipelining) response->close = true;
    // A length of 0 on a connection that will close is not taken at its word: the length becomes
    // unknown, so BodyExpected turns true and any bytes that do come are read. The delayed message
    // limits the wait. An HTTP/1.0 answer with "Content-Length: 0" and no Keep-Alive takes this
    // path.
    if (response->status != 304 && response->length_known && response->content_length == 0 &&
        ((!response->http11 && (!keep_alive_token || response->close)) || (response->http11 && response->close))) {
        response->length_known = false;
        response->close = true;
        if (MessageDispatcher* dispatcher = Dispatcher();
            dispatcher && dispatcher->Subscribe(this, MSG_HTTP_EMPTY_BODY_WAIT, Id()) == 0)
            (void)dispatcher->PostDelayedMessage(MSG_HTTP_EMPTY_BODY_WAIT, Id(), 0, kEmptyBodyWaitMs);
    }
    // Requests behind this one can get no answer here any more, so they are given back at once.
    if (response->close) {
        closing_ = true;
        if (RequestSlot* head = FirstSlot(); head && head->Next()) (void)GiveBackRequests(head->Next(), true);
    } else if (no_response_yet_ && current_) {
        HttpRequest* next = NextRequest();
        // The first response shows that the connection is kept, so a follower held for it may go
        // out, provided that the current request has left completely.
        if (next && next->wait_previous_header && current_->fully_sent && !current_->resent) {
            next->wait_previous_header = false;
            RequestMoreData();
        }
    }
    delivered_ = 0;
    parsing_headers_ = false;
    // From now on CheckStatusLine no longer accepts an answer without a status line as it would on
    // a fresh connection.
    no_response_yet_ = false;
}

// The Connection (or, from an old proxy, Proxy-Connection) header: whether
// the response keeps the connection. Answers whether it named Keep-Alive.
bool HttpConnection::ApplyConnectionHeader() {
    HttpResponse* response = response_.Get();
    ReceivedHeaderList& headers = response->headers;
    ReceivedHeader* header = nullptr;
    // Proxy-Connection is looked at only for a response below 1.1 that came through a proxy;
    // otherwise, or when it is absent, Connection counts.
    if (!response->http11 && current_ && current_->ViaProxy()) header = headers.FindHeader("Proxy-Connection");
    if (!header) header = headers.FindHeader("Connection");
    HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
    if (!header || !header->Value()) {
        // HTTP/1.1 connections persist unless told otherwise, so silence counts as persistence
        // once at least one header was parsed.
        if (response->http11 && headers.First() && flags) flags->persistent11 = true;
        return false;
    }
    HeaderParameterList* tokens =
        header->GetParameters(nullptr, 0, HeaderParameterFlags::kSplitAtComma | HeaderParameterFlags::kValueOnly);
    // For 1.1 only "close" matters. The answer is false even when the connection persists, because
    // it reports just the Keep-Alive token of older versions.
    if (response->http11) {
        if (tokens && tokens->GetParameter("close")) response->close = true;
        else if (flags) flags->persistent11 = true;
        return false;
    }
    if (!tokens || !tokens->First()) {
        header->Unlink();
        delete header;
        return false;
    }
    bool keep_alive = false;
    // When both tokens are present, "close" wins.
    if (tokens->GetParameter("close")) {
        if (flags) flags->announces_close = true;
        response->close = true;
        keep_alive10_ = false;
    } else if (tokens->GetParameter("Keep-Alive")) {
        keep_alive = true;
        if (flags) flags->keep_alive10 = true;
        keep_alive10_ = true;
        // Takes back the close that ParseVersion set by default for an old version.
        response->close = false;
        keep_alive_max_ = 0;
        // A "Keep-Alive: timeout=15, max=100" header gives 100; without a max the value stays 0.
        if (ReceivedHeader* parameters = headers.FindHeader("Keep-Alive")) {
            HeaderParameterList* values = parameters->GetParameters(
                nullptr, 0, HeaderParameterFlags::kSplitAtComma | HeaderParameterFlags::kLenient);
            if (const HeaderParameter* max = values ? values->GetParameter("max") : nullptr; max && max->Value())
                keep_alive_max_ = std::atoi(max->Value());
        }
    }
    // The headers that the Connection header names are for this hop only.
    for (const HeaderParameter* token = tokens->First(); token; token = token->Next()) {
        if (!token->Name() || EqualIgnoringAsciiCase(std::string_view(token->Name()), "Keep-Alive")) continue;
        while (ReceivedHeader* named = headers.FindHeader(token->Name(), nullptr, ReceivedHeaderList::kByText)) {
            // A Connection header that names itself must not be deleted here, as the loop is still
            // walking its tokens; it goes after the loop.
            if (named == header) break;
            named->Unlink();
            delete named;
        }
    }
    header->Unlink();
    delete header;
    return keep_alive;
}

// Judges from the Server and X-Powered-By headers whether requests may be pipelined. Runs for each
// response until a Server value has been seen, which sets type_known_.
void HttpConnection::ServerQuirks() {
    HttpResponse* response = response_.Get();
    HttpServerFlags* flags = server_ ? &server_->Flags() : nullptr;
    bool safe = false;
    const ReceivedHeader* server = response->headers.FindHeader("Server");
    // Stronger than clearing safe: the server flag makes ParseResponseHeaders close after each
    // response, and the requests already queued are given back.
    auto never_pipeline = [&] {
        safe = false;
        if (flags) flags->no_pipelining = true;
        closing_ = true;
        if (RequestSlot* head = FirstSlot(); head && head->Next()) (void)GiveBackRequests(head->Next(), true);
    };
    if (!server || !server->Value()) {
        // An old server that does not name itself is given no pipelining; a nameless 1.1 server
        // merely stays without the safe mark.
        if (!response->http11) never_pipeline();
    } else {
        const std::string_view value(server->Value());
        type_known_ = true;
        if (flags) flags->type_known = true;
        safe = true;
        if (value.find("PHP/") != std::string_view::npos) {
            safe = false;
            if (flags) flags->no_php = false;
        } else if (value.starts_with("Netscape")) {
            never_pipeline();
        }
        if (const std::size_t iis = value.find("IIS/"); iis != std::string_view::npos) {
            // Reads the number after "IIS/": "Microsoft-IIS/5.0" gives 5, which loses the safe
            // mark, while 6 keeps it. The port flag for secure servers has its own limit and is
            // true from 5 on.
            const int version = std::atoi(server->Value() + iis + 4);
            if (version >= 1 && version <= 5) safe = false;
            if (server_ && server_->IsSecure() && GlobalSecureLayerMakers)
                GlobalSecureLayerMakers->SetSslPortFlag(server_->Host(), server_->Port(), version > 4);
        } else if (ContainsIgnoringAsciiCase(value, "xitami")) {
            safe = false;
        }
    }
    // Searched even when the Server header looked fine, since PHP may be named only here.
    const ReceivedHeader* powered = response->headers.FindHeader("X-Powered-By", nullptr, ReceivedHeaderList::kByText);
    if (!powered) powered = response->headers.FindHeader("Powered-By", nullptr, ReceivedHeaderList::kByText);
    if (powered && powered->Value() && std::strstr(powered->Value(), "PHP/")) {
        safe = false;
        if (flags) flags->no_php = false;
    }
    // Stored both for this connection and in the server entry, where other users of that entry can
    // find it.
    pipelining_safe_ = safe;
    if (flags) flags->pipelining_safe = safe;
}

// Sets up chunked reading and the decoders. It must run after Content-Length was parsed, because a
// transfer coding makes that length meaningless and clears it.
void HttpConnection::ApplyTransferEncoding() {
    HttpResponse* response = response_.Get();
    ReceivedHeader* header = response->headers.FindHeader("Transfer-Encoding");
    if (!header) return;
    if (header->Value()) {
        HeaderParameterList* codings = header->GetParameters(
            nullptr, 0, HeaderParameterFlags::kSplitAtComma | HeaderParameterFlags::kSplitAtSemicolon);
        if (!codings) ThrowStatus(kStatusOutOfMemory);
        for (const HeaderParameter* coding = codings->First(); coding; coding = coding->Next()) {
            const ContentCoding code = LookupContentCoding(coding->Name());
            // Chunked counts only as the last coding. "gzip, chunked" adds a gzip decoder and then
            // turns chunk reading on; in "chunked, gzip" the first is passed over.
            if (code == ContentCoding::kChunked && !coding->Next()) {
                chunked_ = true;
                response->content_length = 0;
                response->length_known = false;
                content_length_ = 0;
                chunk_size_ = 0;
                chunk_used_ = 0;
                // The body begins with the size line of its first chunk.
                expect_chunk_size_ = true;
                reading_trailer_ = false;
            } else if ((code == ContentCoding::kDeflate || code == ContentCoding::kGzip) && current_) {
                response->content_length = 0;
                response->length_known = false;
                content_length_ = 0;
                (void)current_->AddContentDecoder(code);
            }
        }
    }
    // The coding is dealt with on this hop, so the header is taken out of the list that later
    // readers see.
    header->Unlink();
    delete header;
}

}  // namespace velka
