/*
 * Carries one HTTP exchange between its owner and the connection that transports it. Load queues
 * the request at the server entry that FindServer chose, so CreateResponse or FindServer has to
 * succeed first. Messages come back through OnMessage, while body bytes are pulled with
 * ReadOwnData, straight from the connection or through the decoder chain. A tunnelled request
 * holds its CONNECT request as parent, and proxy credentials live at the root of that chain.
 * Finish and Stop both drop the connection pointer, after which only the decoders can still give
 * data.
 */
#include "network/http/http_request.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/text/ascii.h"
#include "netbase/chain/progress_codes.h"
#include "network/chain/http_server_entry.h"
#include "network/chain/server_manager.h"
#include "network/http/data_decoder.h"
#include "network/http/http_connection.h"
#include "network/http/http_errors.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"

namespace velka {

namespace {

// SetCallbacks passes the count 3 along with this table in two calls; a message added here needs
// both raised.
constexpr unsigned kOwnerMessages[] = {MSG_COMM_DATA_READY, MSG_COMM_FINISHED, MSG_COMM_FAILED};
// Decoded data whose input has ended is read again after this wait.
constexpr int kDecodedDataDelayMs = 200;

}  // namespace

HttpRequest::HttpRequest(MessageDispatcher* dispatcher, HttpMethod method, RequestTarget* target, bool secure)
    : ProtocolLayer(dispatcher, nullptr, nullptr), method_(method), target_(target), secure_(secure) {
    // A connect host or port that differs from the origin's means a proxy. Hosts are compared as
    // record pointers, not by name.
    if (target_)
        via_proxy_ = target_->connect_host.Get() != target_->origin_host.Get() ||
                     target_->connect_port != target_->origin_port;
}

HttpRequest::~HttpRequest() {
    // Detaches from the connection while the target, body and decoders still exist.
    HttpRequest::Stop();
    if (server_ && Head()) server_->RemoveRequest(this);
    // A CONNECT request's sink is the connection to the proxy, which its
    // server entry owns.
    if (IsConnect()) (void)DetachSink();
    decoders_.DeleteAll();
    ReleaseParent();
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(this);
    Unlink();
    authorization_.Wipe();
    proxy_authorization_.Wipe();
    body_.Wipe();
    // A CONNECT request borrows the target of the request it tunnels for, so deleting it here
    // would free it twice, unless OwnTarget was called.
    if (!IsConnect() || owns_target_) delete target_;
}

int HttpRequest::SetCopy(ByteString& field, const char* text) {
    return field.SetText(text);
}

HttpRequest* HttpRequest::Root() {
    // A request without a parent is its own root. With a tunnel the root is the CONNECT request,
    // so proxy credentials set on the tunnelled request land on the one that speaks to the proxy.
    HttpRequest* root = this;
    while (root->parent_) root = root->parent_;
    return root;
}

const HttpRequest* HttpRequest::Root() const {
    const HttpRequest* root = this;
    while (root->parent_) root = root->parent_;
    return root;
}

int HttpRequest::CreateResponse() {
    if (SetResponse(nullptr) != 0) return kStatusOutOfMemory;
    return FindServer();
}

int HttpRequest::FindServer() {
    if (!target_ || !GlobalServerManager) return kStatusOutOfMemory;
    // Only a secure request through a proxy is filed under its origin. With a proxy on port 8080,
    // a plain request for port 80 uses the proxy's entry at 8080, a secure one for port 443 the
    // origin's at 443.
    if (!secure_ || !via_proxy_)
        server_ = GlobalServerManager->FindOrCreateHttpServer(target_->connect_host.Get(), target_->connect_port, secure_,
                                                           true);
    else
        server_ = GlobalServerManager->FindOrCreateHttpServer(target_->origin_host.Get(), target_->origin_port, secure_,
                                                           true);
    return server_ ? 0 : kStatusOutOfMemory;
}

int HttpRequest::SetResponse(HttpResponse* response) {
    if (!response) {
        response = NewOrNull<HttpResponse>();
        if (!response) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return kStatusOutOfMemory;
        }
    }
    response_.Set(response);
    return 0;
}

int HttpRequest::SetAuthorization(const char* value) {
    // The old value is wiped before the copy, so the argument must not point into this field.
    authorization_.Wipe();
    return authorization_.SetText(value);
}

int HttpRequest::SetProxyAuthorization(const char* value) {
    HttpRequest* root = Root();
    root->proxy_authorization_.Wipe();
    return root->proxy_authorization_.SetText(value);
}

const char* HttpRequest::GetProxyAuthorization() const {
    return Root()->proxy_authorization_.Text();
}

void HttpRequest::SetProxyAuthId(std::uint32_t id) {
    Root()->proxy_credential_id_ = id;
}

std::uint32_t HttpRequest::GetProxyAuthId() const {
    return Root()->proxy_credential_id_;
}

int HttpRequest::SetCookie(const char* text, int, int highest_version) {
    // Highest version 1 turns "a=b" into "$Version=1; a=b"; 0 or less stores the text unchanged,
    // and an empty text gets no prefix. The lowest version is ignored.
    cookie_version_ = highest_version > 0 ? highest_version : 0;
    if (!text || !*text || highest_version < 1) return cookie_.SetText(text);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "$Version=%d; ", highest_version);
    if (const int status = cookie_.SetText(prefix); status != 0) return status;
    return cookie_.AppendText(text);
}

void HttpRequest::ClearBody() {
    body_.Wipe();
    raw_body_ = false;
}

// A body that brings its own header block is sent as it stands when it
// announces its length (and no transfer coding) and is cut to it; in every
// other case the block goes and only what follows it is the body.
int HttpRequest::SetBody(const char* text, bool own_headers) {
    // Text body and upload exclude each other: setting one forgets the other.
    upload_ = nullptr;
    ClearBody();
    if (const int status = body_.SetText(text); status != 0) return status;
    if (!own_headers || body_.IsEmpty()) return 0;
    int block_end = body_.FindText("\n\n");
    if (block_end >= 0) {
        block_end += 2;
    } else {
        block_end = body_.FindText("\n\r\n");
        // Without a blank line no header block can be told apart, so the whole text stays as the
        // body.
        if (block_end < 0) return 0;
        block_end += 3;
    }
    const std::string_view block(body_.Text(), static_cast<std::size_t>(block_end));
    // The leading newline ties a match to the start of a line, so "X-Content-Length:" is not taken
    // for it.
    const std::string_view length_key = "\ncontent-length:";
    for (std::size_t at = 0; at + length_key.size() <= block.size(); ++at) {
        if (!StartsWithIgnoringAsciiCase(block.substr(at), length_key)) continue;
        const char* digits = body_.Text() + at + length_key.size();
        while (*digits == ' ' || *digits == '\t') ++digits;
        // Missing digits count as 0. The loop stops once the value reaches 2^40, which rules out
        // overflow and is still more than an int-sized body can hold, so the test below rejects
        // it.
        std::uint64_t length = 0;
        while (IsAsciiDigit(*digits) && length < (1ull << 40)) length = length * 10 + static_cast<unsigned>(*digits++ - '0');
        const auto rest = static_cast<std::uint64_t>(body_.Length() - block_end);
        if (rest < length) break;
        // A 40-byte block announcing 5 with 7 bytes behind it is cut to 45 bytes, so nothing
        // follows the announced body.
        if (const int status = body_.SetText(body_.Text(), block_end + static_cast<int>(length)); status != 0)
            return status;
        if (!ContainsIgnoringAsciiCase(std::string_view(body_.Text()), "\ntransfer-encoding:")) {
            raw_body_ = true;
            close_ = true;
            return 0;
        }
        break;
    }
    // Reached when no length was found, when it exceeds the bytes present, or when a transfer
    // coding is named; in that last case the body has already been cut to its length.
    body_.Delete(0, block_end);
    return 0;
}

const char* HttpRequest::GetHostName() const {
    return target_ && target_->origin_host.Get() ? target_->origin_host.Get()->GetName() : nullptr;
}

std::uint16_t HttpRequest::GetPort() const {
    return target_ ? target_->origin_port : 0;
}

void HttpRequest::SetUpload(UploadElement* upload) {
    ClearBody();
    upload_ = upload;
}

// The counters attempts and start_count, the resent flag and the resend range are left alone, so
// they carry over from one attempt to the next.
void HttpRequest::ResetForResend() {
    wait_previous_header = false;
    sending_started = false;
    fully_sent = false;
    upload_finished = false;
    header_complete = false;
    tunnel_open = false;
    followed = false;
    interim_responses = 0;
    if (response_) response_->ResetKeepingVersion();
}

void HttpRequest::SetParent(HttpRequest* parent) {
    ReleaseParent();
    parent_ = parent;
    if (parent_) parent_hold_.emplace(parent_);
}

void HttpRequest::ReleaseParent() {
    // Ending the hold may allow the parent's deletion, so the pointer is cleared without being
    // followed again.
    parent_hold_.reset();
    parent_ = nullptr;
}

void HttpRequest::Finish(bool report) {
    connection_ = nullptr;
    ReleaseParent();
    // Decoded data may still wait in the decoders: the owner reads it first.
    const auto* first = static_cast<const DataDecoder*>(decoders_.First());
    // When decoded data remains, the owner is told to read on; ReadOwnData, finding no connection,
    // can then post MSG_COMM_FINISHED once the decoders have ended.
    if (report) (void)PostToDispatcher(first && !first->IsEnded() ? MSG_COMM_DATA_READY : MSG_COMM_FINISHED, 0);
    if (MessageDispatcher* dispatcher = Dispatcher()) {
        // The owner's subscriptions under this request's id stay: they are
        // the owner's; only the request's own go.
        dispatcher->UnsubscribeAll(this);
    }
}

int HttpRequest::AddContentDecoder(ContentCoding coding) {
    DataDecoder* decoder = nullptr;
    ThrowIfFailed(DataDecoder::Create(coding, decoder));
    decoder->AppendTo(&decoders_);
    // Reads enter at the first decoder, so its state decides whether the chain is usable.
    return static_cast<const DataStream*>(decoders_.First())->IsFailed() ? 0 : 1;
}

int HttpRequest::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    switch (message) {
        case MSG_COMM_FAILED:
            // The connection gives the request up before the pointer is cleared; the error code in
            // second goes on to the owner unchanged.
            if (connection_) connection_->RemoveRequest(this);
            connection_ = nullptr;
            ReleaseParent();
            (void)PostToDispatcher(MSG_COMM_FAILED, second);
            break;
        case MSG_COMM_DATA_READY:
            ProcessReceivedData();
            break;
        case MSG_COMM_FINISHED:
            Finish(true);
            break;
        case MSG_HTTP_REQUEST_RESUME:
            // The subscription is taken back before Load, so it serves for one resume only.
            if (MessageDispatcher* dispatcher = Dispatcher())
                dispatcher->Unsubscribe(this, MSG_HTTP_REQUEST_RESUME, first);
            (void)Load();
            break;
        default:
            break;
    }
    return 0;
}

int HttpRequest::SetCallbacks(MessageTarget* owner, ConnectionBase* upper) {
    MessageDispatcher* dispatcher = Dispatcher();
    if (!dispatcher) return kStatusOutOfMemory;
    // A CONNECT request subscribes nobody here. For others, an upper layer that is also the owner
    // is skipped, so it is not subscribed twice.
    if (!IsConnect()) {
        if (owner && dispatcher->SubscribeMany(owner, Id(), kOwnerMessages, 3) != 0) return kStatusOutOfMemory;
        if (upper && upper != owner && dispatcher->SubscribeMany(upper, Id(), kOwnerMessages, 3) != 0)
            return kStatusOutOfMemory;
    }
    return ProtocolLayer::SetCallbacks(owner, this);
}

int HttpRequest::Load() {
    // Needs FindServer first: without a server entry nothing is queued and the result is still 0.
    return server_ ? server_->AddRequest(this) : 0;
}

int HttpRequest::SendData(char* buffer, std::uint32_t length) {
    // The buffer passes on with the call or is freed below, so the caller must not use it
    // afterwards.
    if (connection_) return static_cast<ProtocolLayer*>(connection_)->SendData(buffer, length);
    Deallocate(buffer);
    return 0;
}

int HttpRequest::RequestMoreData() {
    return IsConnect() ? ConnectionBase::RequestMoreData() : 0;
}

std::uint32_t HttpRequest::ReadOwnData(char* buffer, std::uint32_t size) {
    auto* first = static_cast<DataDecoder*>(decoders_.First());
    if (!first) return connection_ ? connection_->ReadOwnData(buffer, size) : 0;
    // Keeps the request from being deleted while the calls below still use its members.
    CallGuard guard(this);
    bool source_read = false;
    const std::uint32_t count = first->ReadFromLayer(buffer, size, connection_, source_read);
    // A failed chain delivers no bytes, whatever count says: the request leaves its server entry
    // and the owner gets the decoding error.
    if (first->IsFailed()) {
        ConnectionClosed();
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorDecodingFailed);
        return 0;
    }
    // Output made from held data leaves no data notice behind: the request
    // makes sure it is read again until the decoders have given everything.
    if (!source_read) {
        MessageDispatcher* dispatcher = Dispatcher();
        // With a connection whose input has ended, the next read waits 200 ms rather than
        // repeating at once; with input still open it is posted immediately. Without a connection,
        // the decoders alone decide between finished and more data.
        if (connection_ && dispatcher) {
            if (first->IsInputEnded()) dispatcher->PostDelayedMessage(MSG_COMM_DATA_READY, Id(), 0, kDecodedDataDelayMs);
            else (void)PostToDispatcher(MSG_COMM_DATA_READY, 0);
        } else if (!connection_) {
            (void)PostToDispatcher(first->IsEnded() ? MSG_COMM_FINISHED : MSG_COMM_DATA_READY, 0);
        }
    }
    return count;
}

void HttpRequest::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    // The header of an OPTIONS answer is not reported upwards. The request posts a resume message
    // instead, which OnMessage answers by queueing it again through Load.
    if (code == kProgressHeaderReceived && method_ == HttpMethod::kOptions) {
        (void)PostToDispatcher(MSG_HTTP_REQUEST_RESUME, 0);
        return;
    }
    const bool decorated = code == kProgressWaitingForConnection || code == 6 || code == kProgressConnecting ||
                           code == kProgressSending || code == 16 || code == 17 || code == kProgressQueued;
    if (!decorated || !via_proxy_) {
        ProtocolLayer::ProgressInformation(code, value, text);
        return;
    }
    // Through a proxy the text names the server behind it first.
    const HostRecord* host = parent_ && parent_->target_ ? parent_->target_->connect_host.Get()
                                                         : (target_ ? target_->origin_host.Get() : nullptr);
    // Host "example" with text "proxy" gives "example (proxy)"; a null text gives "example ()", a
    // missing name " (proxy)".
    std::u16string decorated_text = host && host->GetUniName() ? host->GetUniName() : u"";
    decorated_text += u" (";
    if (text) decorated_text += text;
    decorated_text += u")";
    ProtocolLayer::ProgressInformation(code, value, decorated_text.c_str());
}

void HttpRequest::ConnectionClosed() {
    // Head is set only while the request is linked in a list, so a request already taken out is
    // not removed twice.
    if (server_ && Head()) server_->RemoveRequest(this);
}

void HttpRequest::Stop() {
    // The connection must let go while connection_ is still set. Unlike ConnectionClosed, the
    // queue is then left by unlinking alone, without a call to the server entry. The decoders stay
    // until destruction.
    if (connection_) connection_->RemoveRequest(this);
    if (server_ && Head()) {
        Unlink();
    }
    connection_ = nullptr;
    ConnectionBase::Stop();
}

}  // namespace velka
