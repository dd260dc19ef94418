#include <cstring>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_connection.h"
#include "network/http/http_request.h"
#include "network/http/request_slot.h"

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
    if (sending_->IsConnect()) {
        if (sending_->header_complete) return ConnectionBase::RequestMoreData();
        return 0;
    }
    SendBody(sending_);
    return 0;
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
        HttpRequest* request = slot->request;
        if (!request) return;
        if (request->fully_sent) {
            if (request->wait_previous_header) return;
            continue;
        }
        if (request != current_) {
            const HttpServerFlags& flags = server_ ? server_->Flags() : HttpServerFlags();
            if (!flags.no_php || !pipelining_safe_ || !flags.persistent11 || flags.no_pipelining) return;
        }
        if (request->wait_previous_header || request->sending_started) return;
        SetSendProgressCode(kProgressNone);
        EndUnaskedContinueWait();
        request->ResetForResend();
        request->sending_started = true;
        sending_ = request;
        request->followed = false;
        if (previous && previous->request) previous->request->followed = true;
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
        const bool still_sending = sending_ != nullptr;
        (void)ProtocolLayer::SendData(text, length);
        if (still_sending) {
            // A body held back without a wait (the timer could not be set)
            // goes at once.
            if (sending_ && !sending_->wait_for_continue) {
                sending_->wait_for_continue = true;
                sending_->body_may_go = true;
                SendBody(sending_);
            }
            return;
        }
        if (!slot->request || slot->request != request) return;
    }
}

}  // namespace velka
