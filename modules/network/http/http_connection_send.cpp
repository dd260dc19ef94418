/*
 * Feeds the requests queued in this connection's slots to the protocol layer below.
 * RequestMoreData picks the step from sending_, the request whose bytes are still going out: with
 * none, SendRequests composes the next request's text; with an upload or a held-back text body,
 * SendUploadBlock or SendBody carries on. A request leaves sending_ once it is fully sent, which
 * lets a later call start another. Slots are served in order, and a request whose body is still
 * held back keeps sending_ occupied, so no other request can get between its header and its body.
 */
#include <cstring>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_connection.h"
#include "network/http/http_receive_buffer.h"
#include "network/http/http_request.h"
#include "network/http/request_slot.h"
#include "url/upload/upload_element.h"

namespace velka {

int HttpConnection::RequestMoreData() {
    if (!sending_started_) {
        SetNoReconnect(true);
        sending_started_ = true;
    }
    if (!sending_) {
        SendRequests();
        return 0;
    }
    // A CONNECT request still in sending_ has no body to feed. Calls are ignored until its answer
    // header is complete; from then on the base class handles them.
    if (sending_->IsConnect()) {
        if (sending_->header_complete) return ConnectionBase::RequestMoreData();
        return 0;
    }
    if (sending_->Upload()) SendUploadBlock(sending_);
    else SendBody(sending_);
    return 0;
}

void HttpConnection::SendUploadBlock(HttpRequest* request) {
    RecordActivity();
    if (request->wait_for_continue && !request->body_may_go) return;
    if (request->upload_finished || request->header_complete) {
        // Done, or the final answer came while the body was going: what is
        // left stays unsent and the connection is not used again.
        if (!request->upload_finished) MarkNoReuse();
        if (uploading_) {
            Progress(request, kProgressBodySent);
            ProtocolLayer::SetSendProgress(kProgressUploadDone);
        }
        uploading_ = false;
        request->upload_finished = true;
        request->fully_sent = true;
        sending_ = nullptr;
        return;
    }
    ProtocolLayer::SetSendProgress(kProgressUploading);
    UploadElement* upload = request->Upload();
    const std::uint32_t size = NetworkBufferBytes();
    auto* block = static_cast<char*>(AllocateOrNull(size));
    std::uint32_t written = 0;
    bool done = false;
    if (block) {
        try {
            written = upload->WriteSome(block, size, done);
        } catch (int) {
            written = 0;
            done = false;
        }
    }
    // A block that takes nothing (no memory, a part's header block larger
    // than the block, a source that cannot be read) would never end.
    if (!block || (written == 0 && !done)) {
        Deallocate(block);
        Stop();
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneral);
        return;
    }
    // The last block has yet to go when done comes back true, so only the flag is set here. The
    // next call sees it, reports the body as sent and clears sending_.
    request->upload_finished = done;
    const auto files = static_cast<std::uint32_t>(upload->CountFileParts() & 0xFFFF);
    const auto started = static_cast<std::uint32_t>(upload->CountFilePartsStarted() & 0xFFFF);
    // Two 16-bit counts share one value, file parts above and started ones below: 3 files with 2
    // started give 3 << 16 | 2 = 196610.
    Progress(request, kProgressUploadStep, static_cast<std::int32_t>(files << 16 | started));
    uploading_ = true;
    (void)ProtocolLayer::SendData(block, written);
}

// A text body held back for a 100 Continue goes once it may.
void HttpConnection::SendBody(HttpRequest* request) {
    if (!request->HasTextBody() || !request->wait_for_continue || !request->body_may_go) return;
    RecordActivity();
    const ByteString& body = request->Body();
    const auto length = static_cast<std::uint32_t>(body.Length());
    auto* block = static_cast<char*>(AllocateOrNull(length + 2));
    if (!block) {
        Stop();
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneral);
        return;
    }
    std::memcpy(block, body.Text(), length);
    std::memcpy(block + length, "\r\n", 2);
    // The state is settled before SendData, so a call for more data arriving from within it finds
    // no request being sent and cannot send this body twice.
    request->fully_sent = true;
    sending_ = nullptr;
    (void)ProtocolLayer::SendData(block, length + 2);
}

void HttpConnection::SendRequests() {
    if (slots_.IsEmpty()) {
        if (!closing_ && server_) server_->MoveRequestTo(this);
        return;
    }
    RequestSlot* previous = nullptr;
    for (RequestSlot* slot = FirstSlot(); slot; previous = slot, slot = slot->Next()) {
        RecordActivity();
        HttpRequest* request = slot->Request();
        if (!request) return;
        if (request->fully_sent) {
            if (request->wait_previous_header) return;
            continue;
        }
        if (request != current_) {
            const HttpServerFlags& flags = server_ ? server_->Flags() : HttpServerFlags();
            // current_ skips this test. A request behind it is pipelined, which needs all four
            // conditions; without a server entry the default flags decide.
            if (!flags.no_php || !pipelining_safe_ || !flags.persistent11 || flags.no_pipelining) return;
        }
        if (request->wait_previous_header || request->sending_started) return;
        SetSendProgressCode(kProgressNone);
        EndUnaskedContinueWait();
        request->ResetForResend();
        request->sending_started = true;
        sending_ = request;
        request->followed = false;
        if (previous && previous->Request()) previous->Request()->followed = true;
        request->pipelined = previous != nullptr;
        std::uint32_t length = 0;
        char* text = request->ComposeRequest(length);
        if (!text) {
            sending_ = nullptr;
            request->Post(MSG_COMM_FAILED, kErrorGeneral);
            return;
        }
        if (request == current_ && !request->IsConnect()) {
            ++request->attempts;
            PostResponseWait(request);
        }
        if (!request->IsConnect()) {
            const int level = GetSecurityLevel();
            if (level != 10) Progress(request, kProgressSecurity, level, GetSecurityText());
        }
        if (request->wait_for_continue) {
            MessageDispatcher* dispatcher = Dispatcher();
            if (!dispatcher || dispatcher->Subscribe(this, MSG_HTTP_CONTINUE_WAIT, request->Id()) != 0 ||
                !dispatcher->PostDelayedMessage(MSG_HTTP_CONTINUE_WAIT, request->Id(), 0, kContinueWaitMs)) {
                request->wait_for_continue = false;
                request->body_may_go = true;
            }
        }
        if (request->fully_sent) sending_ = nullptr;
        // Taken before SendData, which may change sending_ on the way. That is also why sending_
        // is tested again below before it is used.
        const bool still_sending = sending_ != nullptr;
        (void)ProtocolLayer::SendData(text, length);
        if (still_sending) {
            // A body held back without a wait (the timer could not be set)
            // goes at once.
            if (sending_ && !sending_->wait_for_continue && !sending_->Upload()) {
                // SendBody returns at once unless both flags are set, so the wait is marked as
                // asked for and already granted.
                sending_->wait_for_continue = true;
                sending_->body_may_go = true;
                SendBody(sending_);
            }
            return;
        }
        if (!slot->Request() || slot->Request() != request) return;
    }
}

}  // namespace velka
