/*
 * Ends responses and the connection: after a complete response the next queued request takes over,
 * and when the transport ends the current request is finished, failed or sent again.
 * ConnectionEnded takes its cases from top to bottom, and the first one that returns decides. A
 * settled request loses its slot in EndRequest, while Resend leaves it queued. EndStep then gives
 * back to the server whatever the slots still hold, so it has to run after either of them.
 */
#include "core/messages/message_dispatcher.h"
#include "core/prefs/integer_pref_table.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/pending_socket_list.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_connection.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/request_slot.h"
#include "url/hosts/host_record.h"
#include "url/names/url_type.h"

namespace velka {

// A body with neither a length nor chunks counts as complete at any point, since the close ends
// it. A chunked body is never complete here, even when a length is known, because its end shows in
// the chunk framing.
bool HttpConnection::BodyComplete() const {
    const HttpResponse* response = response_.Get();
    if (response && response->length_known && !chunked_) return delivered_ >= content_length_;
    if (chunked_) return false;
    return true;
}

void HttpConnection::ResponseComplete() {
    MessageDispatcher* dispatcher = Dispatcher();
    if (HttpRequest* request = current_) {
        if (dispatcher) dispatcher->UnsubscribeAll(request);
        if (request->Head()) {
            request->Finish(true);
            SetUpper(nullptr);
            if (request->IsConnect()) (void)request->DetachSink();
            request->Unlink();
        }
        request->SetConnection(nullptr);
        if (request == sending_) sending_ = nullptr;
        // FirstSlot is asked again right below, so deleting the slot must also take it off the
        // list.
        delete FirstSlot();
    }
    RequestSlot* head = FirstSlot();
    current_ = head ? head->Request() : nullptr;
    SetUpper(current_);
    response_.Set(own_response_.Get());
    chunked_ = false;
    expect_chunk_size_ = false;
    reading_trailer_ = false;
    if (!current_) {
        const bool persistent = !http10_ || keep_alive10_;
        // Staying open needs an empty slot list, not just a missing current request: a first slot
        // without a request ends in CloseDown.
        if (slots_.IsEmpty() && persistent && !IsClosedByPeer() && !IsNetworkBusy(server_ ? server_->Host() : nullptr) &&
            !HttpIntegerPref(kPrefNoConnectionKeepalive) && !HttpIntegerPref(kPrefOfflineMode) && !closing_) {
            RecordActivity();
            if (server_) server_->MoveRequestTo(this);
            return;
        }
        CloseDown();
        return;
    }
    // The transport may already have closed while this response was being read, so the request
    // that has just become current goes through the end handling instead of waiting.
    if (IsClosed()) {
        ConnectionEnded(0);
        return;
    }
    // A request pipelined behind the previous one is already out, so its attempt is counted when
    // its turn to be answered comes.
    if (current_->fully_sent) ++current_->attempts;
    MakeCurrent(current_);
    ResetForResponse();
    if (!SubscribeRequest(current_)) {
        (void)GiveBackRequests(nullptr, true);
        Stop();
        PostOwn(MSG_COMM_FINISHED);
        return;
    }
    // A request held back for the previous header, or sent only in part, goes to the sender. One
    // fully sent earlier only has to wait for its response.
    if (current_->wait_previous_header || !current_->fully_sent) {
        current_->wait_previous_header = false;
        SendRequests();
    } else if (!current_->IsConnect()) {
        const HostRecord* host = server_ ? server_->Host() : nullptr;
        Progress(current_, kProgressSending, 0, host ? host->GetUniName() : nullptr);
        PostResponseWait(current_);
    }
}

void HttpConnection::CloseDown() {
    // The qualified call runs the base layer's handling and bypasses this class's own override.
    ProtocolLayer::ConnectionClosed();
    Stop();
    SetSink(nullptr);
    closing_ = true;
    PostOwn(MSG_COMM_FINISHED);
}

// Errors other than these four come back unchanged.
int HttpConnection::ProxyError(int error) const {
    switch (error) {
        case kErrorConnectionLost:
            return kErrorProxyLost;
        case kErrorHostNotFound:
            return kErrorProxyNotFound;
        case kErrorHostUnreachable:
            return kErrorProxyUnreachable;
        case kErrorConnectionRefused:
            return kErrorProxyRefused;
        default:
            return error;
    }
}

// Reports the current request finished (error 0) or failed; it is no
// longer current.
void HttpConnection::EndRequest(HttpRequest* request, int error) {
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(request);
    // Without this the end step would give the settled request back to the server, and it would
    // run again.
    if (FindSlot(request)) delete FindSlot(request);
    request->Finish(false);
    if (request->IsConnect()) (void)request->DetachSink();
    request->SetConnection(nullptr);
    if (request == sending_) sending_ = nullptr;
    request->Post(error ? MSG_COMM_FAILED : MSG_COMM_FINISHED, error);
    if (request->Head()) request->Unlink();
    current_ = nullptr;
    SetUpper(nullptr);
    response_.Set(own_response_.Get());
}

void HttpConnection::Resend(HttpRequest* request) {
    const std::uint64_t missing = content_length_ > delivered_ ? content_length_ - delivered_ : 0;
    const std::uint64_t delivered = delivered_;
    request->ResetForResend();
    request->header_complete = false;
    request->resent = true;
    request->skip_delivered = true;
    if (delivered > 0) {
        // Each mark keeps its largest value. A break after 300 of 1000 bytes stores position 300
        // and length 700; a later break at 500 moves the position to 500 and leaves the length at
        // 700.
        if (delivered > request->resend_position || request->resend_position == 0) request->resend_position = delivered;
        if (missing > request->resend_length || request->resend_length == 0) request->resend_length = missing;
    }
    Progress(request, kProgressReload);
    // The end step gives it back with the requests behind it.
    current_ = nullptr;
    SetUpper(nullptr);
    response_.Set(own_response_.Get());
    if (request == sending_) sending_ = nullptr;
    if (RequestSlot* slot = FindSlot(request)) slot->SetRequest(request);
}

// The flag drops last, so a ConnectionEnded call arriving while requests are given back returns at
// once.
void HttpConnection::EndStep() {
    sending_ = nullptr;
    if (current_) SetUpper(nullptr);
    current_ = nullptr;
    (void)GiveBackRequests(nullptr, true);
    PostOwn(MSG_COMM_FINISHED);
    ending_ = false;
}

void HttpConnection::ConnectionEnded(int error) {
    // ResponseComplete calls back into this method when the transport is closed. Every way out
    // clears the flag, through EndStep or before the early return.
    if (ending_) return;
    ending_ = true;
    HttpRequest* request = current_;
    if (!request) {
        EndStep();
        return;
    }
    const HttpResponse* response = response_.Get();
    // Bytes received before the end are still unread. If the current body is complete they belong
    // to the next request; whichever request is then current reads them first, and the end is
    // judged on a later call.
    if (Buffered()) {
        if (response && response->length_known && delivered_ >= content_length_) {
            ResponseComplete();
        }
        if (current_) {
            PostOwn(MSG_COMM_DATA_READY);
            ending_ = false;
            return;
        }
        EndStep();
        return;
    }
    const bool via_proxy = request->ViaProxy();
    const bool length_known = response && response->length_known;
    const bool known_delivered = length_known && delivered_ >= content_length_;
    // Complete means the known length was reached, the close was the only framing, or a chunked
    // body had got as far as its trailer.
    const bool body_complete = known_delivered || (!length_known && !chunked_) || (chunked_ && reading_trailer_);
    const bool started = request->sending_started || request->fully_sent;
    const int status = response ? response->status : 0;
    const bool no_php = server_ && server_->Flags().no_php;
    auto fail = [&](int code) {
        EndRequest(request, code);
        EndStep();
    };
    auto finish = [&] {
        EndRequest(request, 0);
        EndStep();
    };

    // 3. The transport never came up.
    if (!IsEstablished()) {
        if (error == 0 && request->Parent()) return finish();
        if (error == 0) {
            // With no error and no parent, fewer than five starts fall through to the resend rules
            // below.
            if (request->start_count >= 5) return fail(kErrorConnectionRefused);
        } else if (error == kErrorLoopbackRefused || error == kErrorSecureFailedShown) {
            return fail(error);
        } else {
            return fail(via_proxy ? ProxyError(error) : error);
        }
    }
    // 4. Header here, body short, direct.
    if (request->header_complete && !via_proxy && !body_complete) {
        // Past this line come only a chunked body without a known length, or a short known length
        // on a server flagged no_php.
        if (IsRedirectCode(status) || (length_known && !no_php)) return finish();
        // Repeating a request with a body method could carry out its action twice, so it fails
        // instead.
        if (!request->HasUrlFlag() && !request->UsesBodyMethod()) {
            // Sent again below.
        } else {
            return fail(kErrorConnectionClosed);
        }
    } else if (!request->header_complete || (length_known && !known_delivered && !via_proxy)) {
        // 5. No header, or a known length not reached, direct.
        if (started && (request->HasUrlFlag() || request->UsesBodyMethod())) return fail(kErrorConnectionClosed);
        if (error == kErrorLoopbackRefused || error == kErrorSecureFailedShown) return fail(error);
        // Status 407 means the proxy wants credentials, which sending this request again would not
        // supply.
        if (error == 0 && request->Parent() && request->Parent()->GetResponse() &&
            request->Parent()->GetResponse()->status == 407)
            return finish();
    } else {
        // 6. Header and body complete, or through a proxy.
        if (via_proxy && length_known && !known_delivered && request->followed && server_) {
            // Pipelining is withdrawn in two stages: first the server loses its safe mark, and a
            // connection without that mark turns pipelining off.
            if (pipelining_safe_) server_->Flags().pipelining_safe = false;
            else server_->Flags().no_pipelining = true;
        }
        if (error == 0 || error == kErrorLoopbackRefused || error == kErrorSecureFailedShown) return finish();
        if (length_known) {
            if (known_delivered || !no_php) return finish();
        } else if (!chunked_) {
            // Without a length or chunks, the close is the regular end of the body.
            if (error == kErrorConnectionClosed) return finish();
        }
        if (via_proxy || IsRedirectCode(status)) return finish();
        if (request->HasUrlFlag() || request->UsesBodyMethod()) return fail(kErrorConnectionClosed);
    }

    // 7. Sending again.
    const std::uint64_t missing = content_length_ > delivered_ ? content_length_ - delivered_ : 0;
    // If 300 of 1000 bytes came before and 300 come again, position 300 and length 700 both match,
    // so both resend branches are passed over and the part is kept.
    const bool same_break = request->skip_delivered && request->resend_position == delivered_ &&
                            request->resend_length == missing;
    const bool persistent = !http10_ || keep_alive10_;
    if (persistent && request->attempts < 5 && request->header_complete && !via_proxy && !body_complete &&
        (!request->skip_delivered || (request->resend_position != 0 && !same_break))) {
        RequestSlot* own = FindSlot(request);
        RequestSlot* following = own ? own->Next() : nullptr;
        // An empty slot or a request already on its way behind this one points to pipelining, so
        // the break counts as a stall.
        if (following && (!following->Request() || following->Request()->sending_started ||
                          following->Request()->fully_sent)) {
            CountStall();
            if (request->attempts > 2 && server_) server_->Flags().no_pipelining = true;
        }
        // A request that forbids resending leaves this branch for the end of the method and
        // finishes with its body marked cut.
        if (!request->NoAutomaticResend()) {
            Resend(request);
            EndStep();
            return;
        }
    } else if ((!via_proxy || !request->header_complete) && request->attempts < 5 &&
               (!request->skip_delivered || !request->header_complete ||
                (request->resend_position != delivered_ && request->resend_length != missing))) {
        // This covers connections that do not persist and requests without a header. A second
        // break at a different place, after some bytes had come, fails instead.
        if (!request->NoAutomaticResend() &&
            (!request->skip_delivered || !request->header_complete || request->resend_position == 0)) {
            Resend(request);
            EndStep();
            return;
        }
        if (request->attempts > 1) {
            // With no_php cleared, a later short body of known length from this server finishes
            // without being resent.
            if (server_) server_->Flags().no_php = false;
            return fail(kErrorRetryFailed);
        }
        return fail(kErrorConnectionClosed);
    }
    // Without a header, only a request that has used up its five attempts gets this far.
    if (request->attempts > 4 && !request->header_complete) return fail(kErrorConnectionClosed);
    // A body that broke off again where it broke before ends with what
    // came: the user sees the part of the page that arrived. It is marked
    // cut, so that a reader that cannot use a part (a script) skips it.
    if (response_ && request->header_complete && !body_complete) response_->body_cut = true;
    finish();
}

}  // namespace velka
