/*
 * Runs a queue of requests over one HTTP connection: which one reads, whether another may join,
 * and where they go when the transport ends. Each request sits in a slot, and the one at the head
 * is normally current, tied to the layer above and to response_. A slot can outlive its request,
 * and then the differing slot counts keep new requests out. Requests that lose the connection fail
 * or return to the server entry. Init and SetCallbacks subscribe to the messages that OnMessage
 * acts on, including the repeating idle check.
 */
#include "network/http/http_connection.h"

#include <cstring>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_connection_element.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/http_server_flags.h"
#include "network/chain/socket_errors.h"
#include "network/http/http_clock.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_receive_buffer.h"
#include "network/http/http_request.h"
#include "network/http/line_ends.h"
#include "network/http/request_slot.h"
#include "url/hosts/host_record.h"

namespace velka {

HttpConnection::HttpConnection(MessageDispatcher* dispatcher) : ProtocolLayer(dispatcher, nullptr, nullptr) {}

HttpConnection::~HttpConnection() {
    // The requests are given back while the slots still exist, which also clears their pointers to
    // this connection. Deleting the slots first would leave nothing to walk.
    closing_ = true;
    (void)GiveBackRequests(nullptr, true);
    slots_.DeleteAll();
    header_text_.Wipe();
    FreeBuffered();
    if (element_) element_->ForgetConnection();
    element_ = nullptr;
    response_.Set(nullptr);
    own_response_.Set(nullptr);
}

void HttpConnection::Init() {
    std::uint32_t capacity = 0;
    (void)HttpReceiveBuffer(capacity);
    auto* response = new HttpResponse();
    // The connection's own response stands in whenever there is no current request or it has no
    // response, so response_ is set even on an idle connection.
    own_response_.Set(response);
    response_.Set(response);
    MessageDispatcher* dispatcher = Dispatcher();
    if (!dispatcher) ThrowStatus(kStatusFailed);
    // Starts the repeating idle check, which OnIdleCheck posts again for as long as the connection
    // lives on. Without a dispatcher or this subscription Init throws.
    ThrowIfFailed(dispatcher->Subscribe(this, MSG_HTTP_IDLE_CHECK, Id()));
    (void)dispatcher->PostDelayedMessage(MSG_HTTP_IDLE_CHECK, Id(), 0, kIdleCheckMs);
    RecordActivity();
}

// These are copies, so a later change to the server entry's flags does not reach this connection.
// Code that learns something new, such as CountStall, has to set both.
void HttpConnection::SetOptions(const HttpServerFlags& flags) {
    http10_ = !flags.may_speak_http11;
    continue_works_ = flags.continue_works;
    keep_alive10_ = flags.keep_alive10;
    pipelining_safe_ = flags.pipelining_safe;
    type_known_ = flags.type_known;
    version_known_ = flags.version_known;
}

void HttpConnection::RecordActivity() {
    last_activity_ = HttpNow();
}

void HttpConnection::PostOwn(unsigned message) {
    (void)PostToDispatcher(message, 0);
}

void HttpConnection::Progress(HttpRequest* request, int code, std::int32_t value, const char16_t* text) {
    if (request) request->ProgressInformation(code, value, text);
}

RequestSlot* HttpConnection::FirstSlot() const {
    return static_cast<RequestSlot*>(slots_.First());
}

RequestSlot* HttpConnection::FindSlot(const HttpRequest* request) const {
    for (RequestSlot* slot = FirstSlot(); slot; slot = slot->Next())
        if (slot->Request() == request) return slot;
    return nullptr;
}

// Looks only at the second slot, and is null when that slot is missing or emptied.
HttpRequest* HttpConnection::NextRequest() const {
    RequestSlot* first = FirstSlot();
    RequestSlot* next = first ? first->Next() : nullptr;
    return next ? next->Request() : nullptr;
}

// HTTP/1.1 counts as persistent by itself; HTTP/1.0 needs keep_alive10_ or the server entry's
// announces_close flag.
bool HttpConnection::IsPersistent() const {
    return !http10_ || keep_alive10_ || (server_ && server_->Flags().announces_close);
}

// A limit of 0 means none. requests_added_ also counts requests long finished, so a limit of 5
// refuses the sixth even on an empty queue. An emptied slot refuses too, through the unequal
// counts.
bool HttpConnection::CanTakeRequest() {
    if (closing_ || IsClosed() || IsClosedByPeer()) return false;
    if (!IsPersistent()) return false;
    if (keep_alive_max_ > 0 && requests_added_ >= keep_alive_max_) return false;
    return slot_counts_.filled == slot_counts_.slots;
}

// A connection whose transport is not there yet (it is still being made)
// counts as open: IsClosed of a layer without a sink is true only once the
// chain has gone.
bool HttpConnection::IsIdle() {
    return slots_.IsEmpty() && CanTakeRequest();
}

int HttpConnection::CountRequests() const {
    return slot_counts_.filled;
}

int HttpConnection::CountUnsentRequests() const {
    int count = 0;
    for (RequestSlot* slot = FirstSlot(); slot; slot = slot->Next())
        if (slot->Request() && !slot->Request()->sending_started && !slot->Request()->fully_sent) ++count;
    return count;
}

bool HttpConnection::SubscribeRequest(HttpRequest* request) {
    MessageDispatcher* dispatcher = Dispatcher();
    if (!dispatcher || dispatcher->Subscribe(request, MSG_COMM_DATA_READY, Id()) != 0) return false;
    // A CONNECT request has this connection as its sink, so it must also hear when the connection
    // ends.
    if (request->IsConnect()) {
        static constexpr unsigned kEnds[] = {MSG_COMM_FAILED, MSG_COMM_FINISHED};
        if (dispatcher->SubscribeMany(request, Id(), kEnds, 2) != 0) return false;
    }
    return true;
}

// Changes the current request, the upper layer and the response together, since reading relies on
// the three matching. Null is allowed and falls back to the connection's own response.
void HttpConnection::MakeCurrent(HttpRequest* request) {
    current_ = request;
    SetUpper(request);
    response_.Set(request ? request->GetResponse() : own_response_.Get());
    if (!response_) response_.Set(own_response_.Get());
}

// Returns 1 when the request was queued and 0 when it was not. The first in an empty queue becomes
// current at once; a later one may have to hold its sending back until the header of the one
// before has arrived.
int HttpConnection::AddRequest(HttpRequest* request) {
    if (!request || slot_counts_.filled != slot_counts_.slots) return 0;
    RequestSlot* previous = static_cast<RequestSlot*>(slots_.Last());
    auto* slot = NewOrNull<RequestSlot>(request, slot_counts_);
    if (!slot) return 0;
    slot->AppendTo(&slots_);
    ++requests_added_;
    request->SetConnection(this);
    if (request->WantsClose()) closing_ = true;
    if (!previous) {
        MakeCurrent(request);
        ResetForResponse();
        // A CONNECT request reads and sends through this connection; the
        // server entry keeps owning the connection.
        if (request->IsConnect()) request->SetSink(this);
        // Undoes the steps above. The request is dropped as current before Stop, which would
        // otherwise remove it a second time through ConnectionClosed.
        if (!SubscribeRequest(request)) {
            if (request->IsConnect()) (void)request->DetachSink();
            delete slot;
            request->SetConnection(nullptr);
            MakeCurrent(nullptr);
            Stop();
            PostOwn(MSG_COMM_FINISHED);
            return 0;
        }
    } else if (HttpRequest* before = previous->Request(); before && !before->header_complete) {
        // True for the first request behind the head while no response has shown that the server
        // speaks HTTP/1.1.
        const bool open_version = no_response_yet_ && (!version_known_ || http10_) && previous == FirstSlot();
        // Sending ahead is held back when either request uses a body method, the protocol or
        // server is not known to cope, or the request before was already sent again once.
        if (request->UsesBodyMethod() || (http10_ && keep_alive10_) || open_version ||
            (version_known_ && !http10_ && !pipelining_safe_) || before->resent ||
            (current_ && current_->HasUrlFlag()) || before->UsesBodyMethod())
            request->wait_previous_header = true;
    }
    // With the preference off, a request through a proxy is the last this connection accepts.
    if (request->ViaProxy() && !HttpIntegerPref(kPrefEnableHTTP11ForProxy)) closing_ = true;
    const bool previous_sent = !previous || !previous->Request() || previous->Request()->fully_sent;
    // The sender is woken only if it had started before. A request that must wait behind a fully
    // sent one has nothing to send yet.
    if (!IsClosed() && sending_started_ && (!request->wait_previous_header || !previous_sent)) RequestMoreData();
    return 1;
}

void HttpConnection::RemoveRequest(HttpRequest* request) {
    RequestSlot* slot = FindSlot(request);
    if (!slot) return;
    if (request->sending_started || request->fully_sent) {
        // Part of the request is already on the wire and cannot be recalled, so the connection
        // takes no more and those queued behind move to the server entry. The loop ends because
        // deleting a slot unlinks it.
        closing_ = true;
        while (RequestSlot* after = slot->Next()) {
            HttpRequest* moved = after->Request();
            delete after;
            if (!moved) continue;
            moved->SetConnection(nullptr);
            if (server_) (void)server_->AddRequest(moved);
        }
    }
    slot->SetRequest(nullptr);
    if (request == sending_) sending_ = nullptr;
    if (request == current_) {
        request->Finish(false);
        if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(request);
        SetUpper(nullptr);
        if (request->IsConnect()) (void)request->DetachSink();
        PostOwn(MSG_COMM_FINISHED);
        // Cleared before Stop, whose ConnectionClosed would otherwise call RemoveRequest again for
        // the same request.
        current_ = nullptr;
        response_.Set(own_response_.Get());
        ProtocolLayer::ConnectionClosed();
        // The check is needed because GiveBackRequests takes a null start as the whole queue.
        if (slot->Next()) (void)GiveBackRequests(slot->Next(), true);
        Stop();
        SetSink(nullptr);
        delete slot;
    } else if (!closing_) {
        // On a closing connection the emptied slot stays in the queue instead.
        delete slot;
    }
    request->SetConnection(nullptr);
}

// Empties the queue from the given slot on, or from the head when it is null, and tells whether it
// met any request. Each one is failed or handed to the server entry; the connection is closing
// afterwards in either case.
bool HttpConnection::GiveBackRequests(RequestSlot* from, bool mark_resent) {
    closing_ = true;
    bool any = false;
    RequestSlot* slot = from ? from : FirstSlot();
    bool first_handled = true;
    while (slot) {
        RequestSlot* next = slot->Next();
        HttpRequest* request = slot->Request();
        bool keep_slot = false;
        if (request) {
            any = true;
            if (request == current_) {
                current_ = nullptr;
                SetUpper(nullptr);
                response_.Set(own_response_.Get());
            }
            if (request == sending_) sending_ = nullptr;
            const bool started = request->sending_started || request->fully_sent;
            // Only the first slot visited can stay behind, emptied, and only if its request had
            // begun to be sent.
            if (first_handled && started) keep_slot = true;
            if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(request);
            if (request->IsConnect()) (void)request->DetachSink();
            // All ties are cut before the server entry gets the request, so a connection assigned
            // there is not overwritten here.
            request->SetConnection(nullptr);
            slot->SetRequest(nullptr);
            // Such a request may already have taken effect on the server, so once begun and still
            // without a header it fails instead of being sent twice.
            if (started && !request->header_complete &&
                (request->UsesBodyMethod() || request->Method() == HttpMethod::kOptions)) {
                request->Post(MSG_COMM_FAILED, kErrorConnectionClosed);
            } else {
                if (mark_resent && started && !request->header_complete) request->resent = true;
                if (server_) (void)server_->AddRequest(request);
            }
        }
        if (!keep_slot) delete slot;
        first_handled = false;
        slot = next;
    }
    return any;
}

// Gives up one request for use on another connection, reset as if never sent. The first with
// nothing sent is preferred; failing that, the last in the queue goes, unless it is the head, is
// being sent, has the URL flag or uses a body method. Null means that none qualifies.
HttpRequest* HttpConnection::TakeUnsentRequest() {
    for (RequestSlot* slot = FirstSlot(); slot; slot = slot->Next()) {
        HttpRequest* request = slot->Request();
        if (!request || request->sending_started || request->fully_sent) continue;
        delete slot;
        if (request->IsConnect()) (void)request->DetachSink();
        if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(request);
        if (request == current_) {
            RequestSlot* head = FirstSlot();
            // The slot is already gone, so the first slot now is the one that followed the taken
            // head.
            MakeCurrent(head ? head->Request() : nullptr);
        }
        request->SetConnection(nullptr);
        request->ResetForResend();
        request->wait_previous_header = false;
        return request;
    }
    RequestSlot* last = static_cast<RequestSlot*>(slots_.Last());
    if (last && !last->Request()) last = last->Prev();
    if (!last || !last->Request() || last == FirstSlot()) return nullptr;
    HttpRequest* request = last->Request();
    if (request == sending_ || request->HasUrlFlag() || request->UsesBodyMethod()) return nullptr;
    last->SetRequest(nullptr);
    if (request->IsConnect()) (void)request->DetachSink();
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(request);
    // A fully sent request at the very end leaves its emptied slot, because its answer may still
    // arrive.
    if (!(last == slots_.Last() && request->fully_sent)) delete last;
    request->SetConnection(nullptr);
    request->ResetForResend();
    request->wait_previous_header = false;
    return request;
}

int HttpConnection::SetCallbacks(MessageTarget* owner, ConnectionBase* upper) {
    MessageDispatcher* dispatcher = Dispatcher();
    if (!dispatcher) return kStatusFailed;
    static constexpr unsigned kEnds[] = {MSG_COMM_FINISHED, MSG_COMM_FAILED};
    // The upper layer hears of the connection's end if there is one, otherwise the owner does.
    MessageTarget* listener = upper ? static_cast<MessageTarget*>(upper) : owner;
    if (listener && dispatcher->SubscribeMany(listener, Id(), kEnds, 2) != 0) return kStatusOutOfMemory;
    static constexpr unsigned kOwn[] = {MSG_HTTP_RESPONSE_WAIT, MSG_HTTP_NEXT_RESPONSE};
    if (dispatcher->SubscribeMany(this, Id(), kOwn, 2) != 0) return kStatusOutOfMemory;
    // The base class gets this object as the upper layer, so what comes from below passes through
    // here first.
    return ProtocolLayer::SetCallbacks(owner, this);
}

// The request's id travels along, so OnMessage can ignore a message that arrives after another
// request became current.
void HttpConnection::PostResponseWait(HttpRequest* request) {
    if (MessageDispatcher* dispatcher = Dispatcher())
        (void)dispatcher->PostDelayedMessage(MSG_HTTP_RESPONSE_WAIT, Id(), static_cast<std::intptr_t>(request->Id()),
                                             kResponseWaitMs);
}

int HttpConnection::Load() {
    if (current_) {
        if (!current_->IsConnect()) PostResponseWait(current_);
        ++current_->start_count;
    }
    return ProtocolLayer::Load();
}

int HttpConnection::ConnectionEstablished() {
    if (current_) {
        current_->ReleaseParent();
        if (MessageDispatcher* dispatcher = Dispatcher())
            dispatcher->RemoveDelayedMessage(MSG_HTTP_RESPONSE_WAIT, Id(), static_cast<std::intptr_t>(current_->Id()));
    } else {
        if (server_) server_->MoveRequestTo(this);
        // Asked again because the server entry may just have supplied a request. If not, the
        // connection stays open and idle, with its quiet time starting now.
        if (!current_) {
            RecordActivity();
            SetEstablished(true);
            return 1;
        }
    }
    SetEstablished(true);
    // The layers above a CONNECT request are not told of the connection until its tunnel is open.
    if (current_->IsConnect() && !current_->tunnel_open) return 1;
    return ProtocolLayer::ConnectionEstablished();
}

void HttpConnection::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    if (code == kProgressReturnRequests) {
        closing_ = true;
        RequestSlot* from = FirstSlot();
        while (from && from->Request() && (from->Request()->sending_started || from->Request()->fully_sent))
            from = from->Next();
        (void)GiveBackRequests(from, true);
        if (value == 0 && server_) {
            CallGuard guard(this);
            server_->ResetOtherConnections(this);
        }
        return;
    }
    if (code == kProgressReload) {
        int* answer = ProgressAnswerAt<int>(text);
        // A request without a response header and without a body method is reset in place, and the
        // asker reads 1. Otherwise the answer stays untouched and the connection closes.
        if (current_ && !current_->UsesBodyMethod() && !current_->header_complete && answer) {
            *answer = 1;
            current_->ResetForResend();
            current_->header_complete = false;
            current_->resent = true;
        } else {
            ConnectionClosed();
        }
        return;
    }
    ProtocolLayer::ProgressInformation(code, value, text);
    // The refused attempt delivered nothing, so the next one may read again.
    if (code == kProgressConnectRefused) read_done_ = false;
}

void HttpConnection::ConnectionClosed() {
    closing_ = true;
    (void)TakeHeaderCutByClose();
    if (current_) RemoveRequest(current_);
}

bool HttpConnection::TakeHeaderCutByClose() {
    // Only whole lines count: a header cut inside a line is broken (its
    // last value is not whole), and the request is sent again or fails.
    const auto length = static_cast<std::uint32_t>(header_text_.Length());
    // "A: b" with its line end is accepted although the blank line is missing, while "A: b" alone
    // is not. The length is tested first, since the last character of an empty text cannot be
    // read.
    if (!current_ || current_->header_complete || length == 0 || !IsLineEnd(header_text_.Text()[length - 1]) ||
        !CheckStatusLine(header_text_.Text(), length))
        return false;
    current_->header_complete = true;
    ParseResponseHeaders();
    return true;
}

void HttpConnection::Stop() {
    // The class name keeps this from reaching an override in a derived class.
    HttpConnection::ConnectionClosed();
    CloseConnection();
    ProtocolLayer::Stop();
}

// Before the connection is established a waiting head request counts as active; afterwards it
// counts only once its sending has begun.
bool HttpConnection::HasActiveRequest() {
    RequestSlot* first = FirstSlot();
    if (!first || !first->Request()) return false;
    return !IsEstablished() || first->Request()->sending_started || first->Request()->fully_sent;
}

// A filled slot means that a request still points to this connection.
bool HttpConnection::SafeToDelete() {
    if (slot_counts_.filled > 0) return false;
    return ProtocolLayer::SafeToDelete();
}

int HttpConnection::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    MessageDispatcher* dispatcher = Dispatcher();
    ConnectionBase* below = GetSink();
    const bool from_below = below && below->HasId(static_cast<std::uint32_t>(first));
    switch (message) {
        case MSG_COMM_DATA_READY:
            // Posted again under this connection's own id, which is the one the requests
            // subscribed to.
            if (from_below) PostOwn(MSG_COMM_DATA_READY);
            break;
        case MSG_COMM_FAILED:
        case MSG_COMM_FINISHED: {
            if (!from_below) break;
            CallGuard guard(this);
            closing_ = true;
            if (TakeHeaderCutByClose()) {
                header_text_.Wipe();
                Progress(current_, kProgressHeaderReceived);
            }
            ConnectionEnded(message == MSG_COMM_FAILED ? static_cast<int>(second) : 0);
            break;
        }
        case MSG_HTTP_CONTINUE_WAIT:
            // The id must still match, since the request may have left while the message waited.
            // The body then goes out unasked, and both flag copies record that waiting did not
            // help.
            if (sending_ && sending_->Id() == first) {
                if (dispatcher) dispatcher->Unsubscribe(this, MSG_HTTP_CONTINUE_WAIT, first);
                if (server_) server_->Flags().continue_works = false;
                continue_works_ = false;
                sending_->body_may_go = true;
                RequestMoreData();
            }
            break;
        case MSG_HTTP_CONTINUE_HANG:
            if (current_ && current_->Id() == first) {
                if (dispatcher) dispatcher->Unsubscribe(this, MSG_HTTP_CONTINUE_HANG, first);
                if (server_) server_->SetNonCompliant100Continue(true);
                waiting_unasked_continue_ = false;
                current_->Post(MSG_COMM_FAILED, kErrorContinueHang);
            }
            break;
        case MSG_HTTP_RESPONSE_WAIT:
            if (first == Id() && current_ && current_->Id() == static_cast<std::uint32_t>(second))
                Progress(current_, kProgressAnswerAwaited);
            break;
        case MSG_HTTP_NEXT_RESPONSE:
            // The bytes may have been used up since the message was posted.
            if (first == Id() && Buffered()) ProcessReceivedData();
            break;
        case MSG_HTTP_IDLE_CHECK:
            if (first == Id()) OnIdleCheck();
            break;
        case MSG_HTTP_EMPTY_BODY_WAIT:
            if (first == Id()) {
                if (dispatcher) dispatcher->Unsubscribe(this, MSG_HTTP_EMPTY_BODY_WAIT, first);
                if (!current_ || delivered_ == 0) ConnectionEnded(0);
            }
            break;
        default:
            break;
    }
    return 0;
}

// Either ends a quiet connection or posts the next check; a path that does neither would leave the
// connection unwatched. A current request with the URL flag is not treated as stalled here.
void HttpConnection::OnIdleCheck() {
    MessageDispatcher* dispatcher = Dispatcher();
    const std::uint32_t now = HttpNow();
    const std::uint32_t quiet = now - last_activity_;
    if (!current_ && quiet > kIdleSeconds) {
        closing_ = true;
        Stop();
        PostOwn(MSG_COMM_FINISHED);
        if (dispatcher) dispatcher->UnsubscribeAll(this);
        return;
    }
    if (current_ && !current_->HasUrlFlag() && quiet > kStallSeconds) {
        HttpRequest* next = NextRequest();
        // A lone current request still counts as pipelined if others followed it earlier.
        const bool pipelining = current_->pipelined || (next && next->pipelined) || (!next && current_->followed);
        if (pipelining) {
            CountStall();
            // Comes before the queue is given back, which leaves no current request to tell.
            Progress(current_, kProgressReload);
            (void)GiveBackRequests(nullptr, true);
            ConnectionEnded(kErrorConnectionClosed);
            return;
        }
    }
    if (dispatcher) (void)dispatcher->PostDelayedMessage(MSG_HTTP_IDLE_CHECK, Id(), 0, kIdleCheckMs);
}

// Turns pipelining off both for the server entry and for this connection's copy. Without a server
// entry nothing changes.
void HttpConnection::CountStall() {
    if (!server_) return;
    server_->CountStall();
    server_->Flags().pipelining_safe = false;
    pipelining_safe_ = false;
}

}  // namespace velka
