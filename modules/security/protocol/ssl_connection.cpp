/*
 * Runs the client side of the handshake on top of the record layer, then passes application data,
 * alerts and the end of the connection on. Start and SendClientHello begin it; each record then
 * enters DispatchRecord, whose handlers return the next state. The pending state collects version,
 * secrets, ciphers and session until the cipher change puts them to use. Errors are raised on the
 * connection and turned by HandlePendingError into a text, an alert and a shutdown. An open dialog
 * stops record processing until DialogAnswered resumes it, and a failed try may be restarted on a
 * new socket.
 */
#include "security/protocol/ssl_connection.h"

#include <algorithm>
#include <string>

#include "core/allocation.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "netbase/chain/progress_codes.h"
#include "platform/dialogs/language_text.h"
#include "security/certificates/host_name_check.h"
#include "security/certificates/name_pattern.h"
#include "security/certificates/ssl_certificate.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_null_cipher.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_record.h"
#include "security/protocol/ssl_session.h"
#include "security/protocol/ssl_version_handler.h"
#include "security/random/random_seed.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/ssl_library.h"
#include "security/store/cipher_configuration.h"
#include "security/store/security_store.h"
#include "url/hosts/host_record.h"

namespace velka {

namespace {

constexpr std::uint16_t kDefaultPort = 443;
// A second connection waits for the session another one negotiates, at
// most this many times.
constexpr int kSessionWaitTries = 40;
constexpr int kSessionWaitMs = 500;
constexpr int kDialogDelayMs = 500;
// What the layer above hears of a failure: refused or failed, failed after
// an error text was given, the server closed.
constexpr int kCommFailed = 33366;
constexpr int kCommFailedWithText = 70376;
constexpr int kServerClosed = 32864;

// The message of an error code (0: nothing is told) and whether a warning
// of the code still gives an error text.
struct ErrorRow {
    int code;
    int message;
    bool text;
};

// The two ends have a role of their own: the first row answers code 0 and the last one stands in
// for codes not listed. New rows belong between them.
constexpr ErrorRow kErrorTable[] = {
    {0, 0, false},      {41, 0, false},     {100, 0, false},    {90, 0, false},     {10, 21253, true},
    {20, 21253, true},  {21, 21253, true},  {22, 21253, true},  {30, 21253, true},  {40, 21252, true},
    {42, 21258, true},  {43, 21259, false}, {44, 21260, false}, {45, 21261, false}, {46, 21262, false},
    {47, 21253, true},  {48, 69353, true},  {49, 21265, true},  {50, 21253, true},  {51, 21253, true},
    {60, 69354, true},  {70, 69355, true},  {71, 69356, false}, {80, 21271, true},  {298, 21274, true},
    {554, 21331, true}, {810, 21464, true}, {296, 21272, true}, {552, 21319, true}, {317, 21261, false},
    {336, 21271, true}, {592, 21328, true}, {848, 21332, true}, {1104, 21333, true}, {346, 69357, false},
    {511, 21273, true},
};

const ErrorRow& FindErrorRow(int code) {
    if (code == 0) return kErrorTable[0];
    // The last row is left out of the search because it is the fallback anyway: an unlisted code
    // such as 99 gets message 21273, and so does 511 itself.
    for (std::size_t i = 1; i + 1 < std::size(kErrorTable); ++i)
        if (kErrorTable[i].code == code) return kErrorTable[i];
    return kErrorTable[std::size(kErrorTable) - 1];
}

// Each byte becomes one UTF-16 unit of the same value, with no UTF-8 decoding: 0xE9 becomes
// U+00E9. The unsigned type keeps bytes from 0x80 up from being sign-extended.
std::u16string Widen(const unsigned char* bytes, std::uint32_t length) {
    return std::u16string(bytes, bytes + length);
}

// Whether the host name matches the certificate name (a pattern).
bool NameMatches(const SslByteVector& name, const std::u16string& host) {
    // An empty name or host counts as no match, and so does a pattern that fails to compile or to
    // run; an error here must not read as agreement.
    if (name.Length() == 0 || host.empty()) return false;
    NamePattern pattern;
    (void)pattern.Compile(Widen(name.Data(), name.Length()), true);
    if (pattern.IsRaised()) return false;
    bool matched = false;
    (void)pattern.Match(host, matched);
    return matched && !pattern.IsRaised();
}

}  // namespace

// Gives the failed counterpart of a handshake state, for example kHandshakeFailed for
// kServerHelloTaken. States without a counterpart, such as kConnected, come back unchanged.
int SslConnection::SuspendedState(int state) {
    switch (state) {
        case kStarting:
            return kStartFailed;
        case kHelloSent:
            return kHelloFailed;
        case kServerHelloTaken:
            return kHandshakeFailed;
        case kFlightSent:
            return kFlightFailed;
        case kResumed:
            return kResumedFailed;
        case kChangeCipherSpecTaken:
            return kChangeCipherSpecFailed;
        case kResumedChangeCipherSpecTaken:
            return kResumedChangeCipherSpecFailed;
        default:
            return state;
    }
}

SslConnection* CreateSslConnection(MessageDispatcher* dispatcher, HostRecord* server, std::uint16_t port) {
    auto* connection = NewOrNull<SslConnection>(dispatcher, server, port);
    if (!connection) return nullptr;
    SslErrorPair pair;
    // A constructor has no return value, so running out of memory in it shows up as a raised error
    // and is turned into null here.
    if (connection->GetError(&pair) && pair.error_class == kSslClassInternal && pair.code == kSslOutOfMemory) {
        delete connection;
        return nullptr;
    }
    // Other errors of construction are found again at the start.
    connection->ClearError();
    return connection;
}

SslConnection::SslConnection(MessageDispatcher* dispatcher, HostRecord* server, std::uint16_t port)
    : SslRecordLayer(dispatcher, nullptr, nullptr, server, port == 0 ? kDefaultPort : port),
      server_(server),
      port_(port == 0 ? kDefaultPort : port) {
    // The result is not checked here; Start tests it for null and fails the connection then.
    port_info_ = SslPortInfo::FindOrCreate(server_, port_);
    (void)md5_.SetAlgorithm(GetDigestSlot(kDigestSlotMd5));
    (void)sha1_.SetAlgorithm(GetDigestSlot(kDigestSlotSha1));
}

SslConnection::~SslConnection() {
    // The dispatcher may be gone before the connection, so it is asked for only while it is still
    // live.
    if (MessageDispatcher* dispatcher = Dispatcher(); dispatcher && MessageDispatcher::IsLive(dispatcher))
        dispatcher->UnsubscribeAll(this);
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    if (configuration_) configuration_->Release();
    delete warning_;
    delete choice_;
    delete reader_;
    // Both states may refer to the same session, and each reference is dropped on its own.
    if (CurrentState()) DropSessionReference(CurrentState()->session);
    if (PendingState()) DropSessionReference(PendingState()->session);
}

int SslConnection::SetCallbacks(MessageTarget* owner, ConnectionBase* upper) {
    // The layer above hears how the connection ended under its id.
    MessageTarget* target = upper ? upper : owner;
    // The end of the connection is told to the layer above, else to the owner, else to the
    // connection itself.
    if (!target) target = this;
    if (Dispatcher()->Subscribe(target, MSG_COMM_FINISHED, Id()) < 0 ||
        Dispatcher()->Subscribe(target, MSG_COMM_FAILED, Id()) < 0)
        return -2;
    // The chain below posts under its own id.
    if (ConnectionBase* sink = GetSink()) {
        // The ids tell the two sources apart: OnMessage takes an end message whose id is not its
        // own as the end of the chain below.
        if (Dispatcher()->Subscribe(this, MSG_COMM_FINISHED, sink->Id()) < 0 ||
            Dispatcher()->Subscribe(this, MSG_COMM_FAILED, sink->Id()) < 0)
            return -2;
    }
    return ProtocolLayer::SetCallbacks(owner, upper);
}

std::u16string SslConnection::ServerName() {
    std::u16string name;
    // The layer above writes the name through the answer pointer. If it stays empty, the name of
    // the host record is used, so the result can still be empty when neither has one.
    ProgressInformation(kProgressServerName, 0, ProgressAnswerLocation(name));
    if (name.empty() && server_ && server_->GetUniName()) name = server_->GetUniName();
    return name;
}

int SslConnection::ConnectionEstablished() {
    CallGuard guard(this);
    Start();
    if (IsRaised()) state_ = HandlePendingError(state_, false);
    // The result is 0 when the state is back at kIdle, as after a start without a cipher
    // configuration. A failed start that left another state still returns 1.
    return state_ != kIdle ? 1 : 0;
}

// Sets up a fresh handshake and sends the hello. It can run more than once on the same connection,
// so the partly read message, the held hash bytes, the version handlers and the pending cipher
// states of an earlier try are all thrown away first.
void SslConnection::Start() {
    if (!port_info_) {
        state_ = Fail(kSslClassInternal, kSslOutOfMemory, state_);
        return;
    }
    if (ConnectionBase* sink = GetSink()) sink->SetNoReconnect(true);
    state_ = kStarting;
    delete reader_;
    reader_ = nullptr;
    message_bytes_.clear();
    unhashed_.clear();
    SecurityStore* store = GlobalSecurityStore();
    if (!store || store->HasFailed()) {
        state_ = Fail(kSslClassInternal, kSslNoSecurityStore, state_);
        return;
    }
    if (!store->IsVersionEnabled(SecurityStore::kStoreSsl2) && !store->IsVersionEnabled(SecurityStore::kStoreSsl3) &&
        !store->IsVersionEnabled(SecurityStore::kStoreTls1)) {
        state_ = Fail(kSslClassInternal, kSslAllVersionsDisabled, state_);
        return;
    }
    CurrentState()->SetVersionHandler(nullptr);
    PendingState()->SetVersionHandler(nullptr);
    connection_flags_ &= ~0x7Fu;
    // The subscriptions outlive a restart; the flag keeps a second start from adding them again.
    if (!hello_subscribed_) {
        if (Dispatcher()->Subscribe(this, MSG_SSL_SEND_HELLO, Id()) < 0 ||
            Dispatcher()->Subscribe(this, MSG_SSL_CLOSE_STEP, Id()) < 0 ||
            Dispatcher()->Subscribe(this, MSG_SSL_RESTART, Id()) < 0) {
            state_ = Fail(kSslClassInternal, kSslOutOfMemory, state_);
            return;
        }
        hello_subscribed_ = true;
    }
    DropSessionReference(PendingState()->session);
    // Both pending directions get a new cipher state, so no key, MAC or sequence number of an
    // earlier try is carried over. Each receives its own copy of the digest templates, from which
    // the handshake hashes are made.
    for (bool write : {false, true}) {
        auto* fresh = NewOrNull<SslCipherState>();
        if (!fresh) {
            state_ = Fail(kSslClassInternal, kSslOutOfMemory, state_);
            return;
        }
        (void)fresh->Md5Template().CopyFrom(md5_);
        (void)fresh->Sha1Template().CopyFrom(sha1_);
        if (write) PendingState()->SetWriteState(fresh);
        else PendingState()->SetReadState(fresh);
    }
    // The current states stay in place, but the records of the new socket are counted from 0.
    CurrentState()->ReadState()->SetSequenceNumber(0);
    CurrentState()->WriteState()->SetSequenceNumber(0);
    PendingState()->params_kind = 0;
    PendingState()->signature_kind = 0;
    if (configuration_) configuration_->Release();
    configuration_ = store->Configuration();
    if (!configuration_) {
        state_ = kIdle;
        return;
    }
    // The reference keeps this configuration for the whole handshake: SendClientHello offers its
    // suites, and ProcessServerHello later checks the server's choice against the same list.
    configuration_->AddReference();
    TakeSessionReference(PendingState()->session, port_info_->ResumableSession());
    if (!ResetBuffers()) return;
    (void)SslRecordLayer::ConnectionEstablished();
    state_ = SendClientHello(kHelloSent, 0);
}

// Returns the state the connection goes to: next_state once the hello is queued, or
// kWaitingForSession while another connection still negotiates the session. The retries value
// travels in the delayed message and comes back through OnMessage.
int SslConnection::SendClientHello(int next_state, int retries) {
    SslConnectionState& pending = *PendingState();
    if (SslSession* session = pending.session) {
        // The wait is limited: retries 0 to 40 each post another wait of 500 ms, and retry 41
        // gives the session up after about 20 seconds. Clearing resumable makes this connection
        // drop the session below and negotiate its own.
        if (session->resumable && !session->complete && retries > kSessionWaitTries) session->resumable = false;
        if (session->resumable && !session->complete) {
            // Another connection negotiates the session: wait for it.
            (void)GlobalDispatcher->PostDelayedMessage(MSG_SSL_SEND_HELLO, Id(), retries + 1, kSessionWaitMs);
            return kWaitingForSession;
        }
        if (!session->resumable) DropSessionReference(pending.session);
    }
    // Arms the later step back to SSL 3.0, which TryVersionFallback checks. It stays off when a
    // session is offered to a port already marked for the fallback.
    if (pending.session && port_info_->version_fallback) connection_flags_ &= ~kFallbackArmed;
    else connection_flags_ |= kFallbackArmed;
    if (ConnectionBase* sink = GetSink()) sink->SetSendProgress(kProgressSending);

    SecurityStore* store = GlobalSecurityStore();
    const bool tls = store->IsVersionEnabled(SecurityStore::kStoreTls1);
    const bool ssl3 = store->IsVersionEnabled(SecurityStore::kStoreSsl3);
    SslProtocolVersion version(3, 1);
    if (port_info_->version_fallback) version.Set(3, 0);
    else if (pending.session) version = pending.session->version;
    // The SSL 2.0-form hello goes to a port whose server has not answered
    // in SSL 3.0 or TLS yet, unless a newer session is to be resumed.
    const bool resumes_newer = pending.session && pending.session->version.Major() >= 3;
    // With TLS enabled and a port seen before, the version chosen above stands. Otherwise a 3.x
    // hello needs a seen port with SSL 3.0 enabled, or a 3.x session to resume. For example, the
    // first contact with a port and no session sends the SSL 2.0 form; the next one, after a
    // ServerHello has set seen, starts at 3.1.
    if (!(port_info_->seen && tls)) {
        if (!((port_info_->seen && ssl3) || ((ssl3 || tls) && resumes_newer))) return SendSsl2ClientHello(next_state);
        if (!tls) version.Set(3, 0);
    }
    // The handler goes to the current state, which sends the hello and any early alert. The
    // pending state has none until the server has chosen a version, so HashHandshakeBytes holds
    // the hello bytes until then.
    CreateSslVersionHandler(*this, *CurrentState(), version);
    if (IsRaised()) return SuspendedState(state_);
    // Kept for two later tests: the server may not answer with a higher version, and a fallback
    // makes sense only from above 3.0.
    pending.offered_version = version;

    // Suites of the snapshot in order, a resumed session's suite first.
    SslCipherSuiteList& offered = configuration_->offered_suites;
    std::vector<unsigned char> suites;
    SslSession* session = pending.session;
    bool session_suite_offered = false;
    for (std::uint32_t i = 0; i < offered.Count(); ++i) {
        const SslCipherSuiteCode* code = offered.At(i);
        if (session && *code == session->suite_code) session_suite_offered = true;
    }
    // A session whose suite is no longer among the offered ones cannot be resumed. The pointer is
    // read again afterwards because the drop may have ended the session.
    if (session && !session_suite_offered) DropSessionReference(pending.session);
    session = pending.session;
    if (session) {
        suites.push_back(session->suite_code.First());
        suites.push_back(session->suite_code.Second());
    }
    for (std::uint32_t i = 0; i < offered.Count(); ++i) {
        const SslCipherSuiteCode* code = offered.At(i);
        // The session's suite is already in front, so it is not offered twice: with A, B, C
        // offered and a session on B, the hello lists B, A, C.
        if (session && *code == session->suite_code) continue;
        suites.push_back(code->First());
        suites.push_back(code->Second());
    }
    // Without a session to resume, a new one is filed under the port now, before it is complete,
    // so that other connections to the port find it and wait.
    if (!session) {
        NewSession();
        if (IsRaised()) return kStarting;
    }
    session = pending.session;
    // Only a complete session has an id worth offering; for a new one the hello carries a session
    // id of length 0.
    offered_session_id_.CopyFrom(session->complete ? session->session_id : SslVector8());

    SslRandom random;
    FillHelloRandom(random);
    // The bytes kept here must be the very ones sent in the hello, because the server derives its
    // keys from them too.
    pending.client_random.Assign(random.Bytes(), SslRandom::kSize);

    std::vector<unsigned char> body;
    body.push_back(version.Major());
    body.push_back(version.Minor());
    body.insert(body.end(), random.Bytes(), random.Bytes() + SslRandom::kSize);
    body.push_back(static_cast<unsigned char>(offered_session_id_.Length()));
    body.insert(body.end(), offered_session_id_.Data(), offered_session_id_.Data() + offered_session_id_.Length());
    // The length counts bytes, not suites, high byte first: 10 suites give 20, written as 0x00
    // 0x14.
    body.push_back(static_cast<unsigned char>(suites.size() >> 8));
    body.push_back(static_cast<unsigned char>(suites.size()));
    body.insert(body.end(), suites.begin(), suites.end());
    const SslVector8& methods = configuration_->compression_methods;
    // An empty setting still sends a list of one method, 0 for no compression, since the protocol
    // does not allow an empty list.
    if (methods.Length() == 0) {
        body.push_back(1);
        body.push_back(0);
    } else {
        body.push_back(static_cast<unsigned char>(methods.Length()));
        body.insert(body.end(), methods.Data(), methods.Data() + methods.Length());
    }
    SendHandshake(static_cast<int>(SslHandshakeType::kClientHello), body.data(),
                  static_cast<std::uint32_t>(body.size()));
    return next_state;
}

// Makes an incomplete session and files it at once. Until ProcessFinished marks it complete, other
// connections that find it wait in SendClientHello; if this handshake fails, clearing resumable
// releases them.
void SslConnection::NewSession() {
    auto* session = NewOrNull<SslSession>();
    if (!session) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    session->server = server_;
    session->port = port_;
    // Off for ports in compatibility mode, which TryCompatibilityRestart switches on after a
    // failed handshake.
    session->empty_certificate_permission = !port_info_->compatibility;
    TakeSessionReference(PendingState()->session, session);
    port_info_->FileSession(session);
}

// Puts the 4-byte handshake header, type and 24-bit big-endian length, before the body: a body of
// 300 bytes gets the length 0x00 0x01 0x2C.
void SslConnection::SendHandshake(int type, const unsigned char* body, std::uint32_t length) {
    std::vector<unsigned char> bytes;
    bytes.reserve(length + 4);
    bytes.push_back(static_cast<unsigned char>(type));
    bytes.push_back(static_cast<unsigned char>(length >> 16));
    bytes.push_back(static_cast<unsigned char>(length >> 8));
    bytes.push_back(static_cast<unsigned char>(length));
    bytes.insert(bytes.end(), body, body + length);
    // The hash covers the handshake header and body but not the record header, and takes messages
    // in the order they are sent. The server hashes the same bytes, so a message hashed twice,
    // left out or out of order makes the Finished values differ.
    HashHandshakeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    QueueBytes(22, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void SslConnection::SendMessage(SslHandshakeMessage& message) {
    std::uint32_t length = 0;
    unsigned char* buffer = message.WriteToNewBuffer(length);
    if (!buffer) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    HashHandshakeBytes(buffer, length);
    // The new buffer has one owner at a time: the record queue takes it, or it is wiped and freed
    // here when close_notify has already gone out.
    if (connection_flags_ & kCloseNotifySent) WipeAndFree(buffer, length);
    else QueueRecord(22, buffer, length);
}

void SslConnection::QueueBytes(int content_type, const unsigned char* bytes, std::uint32_t length) {
    // Nothing may follow a close_notify, so later bytes are dropped without an error.
    if (connection_flags_ & kCloseNotifySent) return;
    auto* copy = static_cast<unsigned char*>(AllocateOrNull(length));
    if (!copy) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // QueueRecord keeps the buffer it is given, while callers pass stack memory or a vector; hence
    // the copy.
    std::copy(bytes, bytes + length, copy);
    QueueRecord(content_type, copy, length);
}

void SslConnection::SendAlert(int error_class, int code) {
    // Below version 3 there are no alert records, so the error goes out as an SSL 2.0 error
    // message.
    if (CurrentState()->NegotiatedVersion().Major() < 3) {
        SendSsl2Error(FilterSslErrorPair(error_class, code));
        return;
    }
    SslAlert alert(error_class, code);
    unsigned char bytes[2];
    (void)alert.WriteTo(bytes);
    QueueBytes(21, bytes, 2);
}

void SslConnection::HashHandshakeBytes(const unsigned char* bytes, std::uint32_t length) {
    SslVersionHandler* handler = PendingState()->VersionHandler();
    // The digests depend on the version, which is unknown while the first hellos pass. Their bytes
    // are held in order and hashed ahead of the next ones as soon as a handler exists. A call with
    // null and 0 does no more than flush them.
    if (!handler) {
        unhashed_.insert(unhashed_.end(), bytes, bytes + length);
        return;
    }
    if (!unhashed_.empty()) {
        handler->HashHandshake(unhashed_.data(), static_cast<std::uint32_t>(unhashed_.size()));
        unhashed_.clear();
    }
    handler->HashHandshake(bytes, length);
}

bool SslConnection::AcceptRecordVersion(const SslRecord& record) {
    // The version of an incoming record counts as the server's answer while the ClientHello is
    // outstanding; in any other state the record is refused.
    if (state_ != kHelloSent) return false;
    CreateSslVersionHandler(*this, *CurrentState(), record.GetVersion());
    if (IsRaised()) {
        state_ = kFailed;
        return false;
    }
    return true;
}

int SslConnection::SendData(char* buffer, std::uint32_t length) {
    // The caller's buffer goes to the queue without a copy, so the caller gives it up with this
    // call.
    QueueRecord(23, reinterpret_cast<unsigned char*>(buffer), length);
    return 0;
}

int SslConnection::GetSecurityLevel() {
    SslSession* session = CurrentState() ? CurrentState()->session : nullptr;
    return session && session->suite ? session->security_level : 10;
}

const char16_t* SslConnection::GetSecurityText() {
    SslSession* session = CurrentState() ? CurrentState()->session : nullptr;
    return session && session->suite ? session->description.Text() : nullptr;
}

void SslConnection::DispatchRecord(int content_type) {
    // The record stays current while a dialog is open; DialogAnswered goes on with it.
    if (dialog_count_ > 0) return;
    // What the old socket still held is not read once a restart is due.
    if (state_ == kRestartPending) {
        ReleaseCurrentRecord();
        return;
    }
    // The handlers work on this copy, and state_ keeps its old value until they are done.
    // TryVersionFallback and AnsweredVersion read state_ in the meantime and need the state in
    // which the record arrived.
    int state = state_;
    switch (content_type) {
        case 21:
            state = ProcessAlertRecord(state);
            break;
        case 22:
            if (state == kClosing || state == kClosed) break;
            // After the client's flight or a resumption the server must change its cipher first. A
            // handshake message here would arrive without the new protection.
            if (state == kFlightSent || state == kResumed) {
                state = Fail(kSslClassFatal, kSslUnexpectedMessage, state);
                break;
            }
            HoldOutput(1, false);
            // A connected session goes in as kStarting. Together with kHandshakeComplete, that is
            // the state in which RunHandshakeAction lets a HelloRequest start a renegotiation.
            state = ProcessHandshakeRecord(state == kConnected ? kStarting : state);
            HoldOutput(0, false);
            break;
        case 20:
            if (state == kFlightSent) state = ProcessChangeCipherSpec(kChangeCipherSpecTaken);
            else if (state == kResumed) state = ProcessChangeCipherSpec(kResumedChangeCipherSpecTaken);
            else if (!Failed()) state = Fail(kSslClassFatal, kSslUnexpectedMessage, state);
            break;
        case 23:
            // The layer above reads the data from the record later, so this path returns without
            // releasing it. Before the handshake is complete, application data is an error.
            if (connection_flags_ & kHandshakeComplete) {
                KeepApplicationData();
                return;
            }
            if (!Failed()) state = Fail(kSslClassFatal, kSslUnexpectedMessage, state);
            break;
        case kSslContentSsl2Message:
            if (state == kHelloSent || state == kServerHelloTaken) {
                state = DispatchSsl2Message();
            } else if ((connection_flags_ & kSsl2Established) &&
                       (state == kConnected || state == kClosing || state == kClosed)) {
                KeepApplicationData();
                return;
            } else if (state != kClosing && state != kClosed && !Failed()) {
                state = Fail(kSslClassFatal, kSslUnexpectedMessage, state);
            }
            break;
        default:
            break;
    }
    // The error is handled before state_ is written, so that the state it leads to, such as
    // kRestartPending or kClosed, is the one that is stored.
    if (IsRaised()) state = HandlePendingError(state, false);
    state_ = state;
    // The handler opened a dialog; the unread rest of the record must survive until it is
    // answered.
    if (dialog_count_ > 0) return;
    ReleaseCurrentRecord();
}

// Messages and records need not line up: one record can hold several messages, and a message can
// span several records. reader_ and message_bytes_ therefore live between calls. If a record
// brings 100 bytes of a 300-byte message, both stay and the next handshake record completes them.
int SslConnection::ProcessHandshakeRecord(int state) {
    while (CurrentRecordLeft() > 0) {
        if (!reader_) {
            reader_ = NewOrNull<SslHandshakeMessage>();
            if (!reader_) {
                Raise(kSslClassInternal, kSslOutOfMemory);
                return kFailed;
            }
            reader_->SetKeyExchangeContext(PendingState());
            message_bytes_.clear();
        }
        const unsigned char* bytes = CurrentRecordBytes();
        std::uint32_t remaining = CurrentRecordLeft();
        const unsigned char* after = reader_->ReadFrom(bytes, remaining);
        const auto used = static_cast<std::uint32_t>(after - bytes);
        // The raw bytes are kept beside the parsed message because the handshake hash needs them
        // exactly as received.
        message_bytes_.insert(message_bytes_.end(), bytes, after);
        AdvanceCurrentRecord(used);
        if (!reader_->IsComplete() && !reader_->IsRaised()) {
            // A reader that takes nothing from the bytes left would loop forever.
            if (used == 0) break;
            continue;
        }
        SslAlert alert;
        if (!reader_->IsValid(&alert)) {
            const SslErrorPair pair = alert.AlertPair();
            // An invalid message without a code of its own is reported as a decoding error.
            Raise(kSslClassFatal, pair.code != 0 ? pair.code : kSslDecodeError);
            return kFailed;
        }
        SslHandshakeMessage* message = reader_;
        // Cleared before the action runs, so that whatever is read next starts a new message, even
        // when the rest of the record is taken up from DialogAnswered.
        reader_ = nullptr;
        // The protocol leaves HelloRequest out of the handshake hashes. The others are added
        // before their action, as in a resumption the client's Finished has to cover the server's
        // Finished just read.
        if (message->GetType() != SslHandshakeType::kHelloRequest)
            HashHandshakeBytes(message_bytes_.data(), static_cast<std::uint32_t>(message_bytes_.size()));
        const int result = RunHandshakeAction(*message, state);
        delete message;
        if (IsRaised()) return result == kCertificateWarning ? result : kHandshakeFailed;
        state = result;
        if (dialog_count_ > 0) return state;
    }
    return state;
}

// Checks that the message fits the state and passes it on. Apart from HelloRequest, a message in a
// state that does not expect it raises an unexpected-message error.
int SslConnection::RunHandshakeAction(SslHandshakeMessage& message, int state) {
    const SslHandshakeType type = message.GetType();
    if (type == SslHandshakeType::kHelloRequest) {
        // Only a connected session renegotiates; elsewhere it is ignored.
        if (state != kStarting || !(connection_flags_ & kHandshakeComplete)) return state;
        // Without a pending handler the bytes of the new hello are held again until the server
        // picks a version; the old held bytes must not get into the new hashes.
        PendingState()->SetVersionHandler(nullptr);
        unhashed_.clear();
        // ProcessFinished decides by these flags who has finished, so the renegotiation must start
        // with both cleared.
        connection_flags_ &= ~(kClientFinishedSent | kServerFinishedReceived);
        TakeSessionReference(PendingState()->session, port_info_->ResumableSession());
        return SendClientHello(kHelloSent, 0);
    }
    // Undoes the disguise from DispatchRecord. As the switch has no case for kConnected, messages
    // other than a HelloRequest are refused on a connected session.
    if (state == kStarting && (connection_flags_ & kHandshakeComplete)) state = kConnected;
    switch (state) {
        case kHelloSent:
            if (type == SslHandshakeType::kServerHello) return ProcessServerHello(message);
            break;
        case kServerHelloTaken:
            if (type == SslHandshakeType::kCertificate || type == SslHandshakeType::kServerKeyExchange ||
                type == SslHandshakeType::kCertificateRequest || type == SslHandshakeType::kServerHelloDone)
                return ProcessKeyExchangeMessage(message, state);
            break;
        case kChangeCipherSpecTaken:
        case kResumedChangeCipherSpecTaken:
            if (type == SslHandshakeType::kFinished) return ProcessFinished(&message, kConnected);
            break;
        default:
            break;
    }
    // A connection that has already failed does not raise a second error.
    if (!Failed()) Raise(kSslClassFatal, kSslUnexpectedMessage);
    return kFailed;
}

int SslConnection::ProcessServerHello(SslHandshakeMessage& message) {
    // From now on SendClientHello may open with a 3.x hello on this port instead of the SSL 2.0
    // form.
    port_info_->seen = true;
    SslByteVector& body = message.GetServerHelloBody()->Bytes();
    const unsigned char* bytes = body.Data();
    // The part up to the id length takes 35 bytes, so byte 34 is read only once that many are
    // there. The whole body then needs 38 bytes with an empty id and 70 with an id of 32.
    const std::uint32_t length = body.Length();
    // version, random, session id, suite, compression
    if (length < 2 + 32 + 1 || bytes[34] > 32 || length < 2u + 32u + 1u + bytes[34] + 2u + 1u) {
        Raise(kSslClassFatal, kSslIllegalParameter);
        return kFailed;
    }
    const SslProtocolVersion version(bytes[0], bytes[1]);
    SslConnectionState& pending = *PendingState();
    pending.server_random.Assign(bytes + 2, 32);
    const std::uint32_t id_length = bytes[34];
    SslVector8 session_id;
    session_id.Assign(bytes + 35, id_length);
    // The fields behind the id move with its length: with an empty id the suite is in bytes 35 and
    // 36 and the compression in 37, with a 32-byte id they are in 67, 68 and 69.
    chosen_suite_.Set(bytes[35 + id_length], bytes[36 + id_length]);
    chosen_compression_ = bytes[37 + id_length];
    // Whatever methods the hello listed, an answer other than 0 ends the handshake.
    if (chosen_compression_ != 0) {
        Raise(kSslClassFatal, kSslIllegalParameter);
        return kFailed;
    }
    SecurityStore* store = GlobalSecurityStore();
    const bool version_ok = (version.Major() == 3 && version.Minor() == 0 && store->IsVersionEnabled(SecurityStore::kStoreSsl3)) ||
                            (version.Major() == 3 && version.Minor() == 1 && store->IsVersionEnabled(SecurityStore::kStoreTls1));
    // The server may go below the offered version but not above it: after an offer of 3.0 (0x0300)
    // an answer of 3.1 (0x0301) is refused even if TLS 1.0 is enabled.
    if (!version_ok || version.Number() > pending.offered_version.Number()) {
        Raise(kSslClassFatal, kSslProtocolVersion);
        return kFailed;
    }
    // A suite that is not in the list the hello was built from must not be accepted.
    bool offered = false;
    const SslCipherSuiteList& suites = configuration_->offered_suites;
    for (std::uint32_t i = 0; i < suites.Count(); ++i)
        if (*const_cast<SslCipherSuiteList&>(suites).At(i) == chosen_suite_) offered = true;
    if (!offered) {
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return kFailed;
    }
    CreateSslVersionHandler(*this, pending, version);
    if (IsRaised()) return kFailed;
    SslVersionHandler& handler = *pending.VersionHandler();
    handler.SetMd5Digest(md5_);
    handler.SetSha1Digest(sha1_);
    handler.SetSecret(SslSecretKind::kServerRandom, pending.server_random);
    handler.SetSecret(SslSecretKind::kClientRandom, pending.client_random);
    // Hashes the two hellos held so far. It has to come after the digests are set on the handler,
    // which has nothing to hash with before.
    HashHandshakeBytes(nullptr, 0);

    SslSession* session = pending.session;
    // The hello offered this session. The same id in the answer means the server resumes it;
    // another or an empty id starts a full handshake, for which a new session replaces the old
    // one, and the old one is not offered again.
    if (session && session->complete) {
        if (session_id.Length() > 0 && SslByteVector::Equals(session_id, session->session_id)) return ResumeSession();
        session->resumable = false;
        NewSession();
        if (IsRaised()) return kFailed;
        session = pending.session;
    }
    session->session_id.CopyFrom(session_id);
    session->suite_code.CopyFrom(chosen_suite_);
    session->compression = chosen_compression_;
    // An empty id says that the server will not resume the session. Connections waiting for it
    // then stop waiting and negotiate their own.
    session->resumable = session_id.Length() > 0;
    session->version = version;
    if (!ApplyCipherSuite()) {
        if (!IsRaised()) Raise(kSslClassFatal, kSslHandshakeFailure);
        return kFailed;
    }
    return kServerHelloTaken;
}

int SslConnection::ResumeSession() {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    // A resumed session keeps its suite and compression, so a server that echoes the id but
    // changes either one breaks the protocol.
    if (!(session.suite_code == chosen_suite_) || session.compression != chosen_compression_) {
        Raise(kSslClassFatal, kSslIllegalParameter);
        return kFailed;
    }
    // The stored master secret takes the place of the whole key exchange. It must be set before
    // the Finished values are computed; the keys still come out new because the randoms are.
    pending.VersionHandler()->SetSecret(SslSecretKind::kMasterSecret, session.master_secret);
    if (!ApplyCipherSuite() || !DeriveKeys()) {
        if (!IsRaised()) Raise(kSslClassFatal, kSslHandshakeFailure);
        return kFailed;
    }
    // No flight is sent here: in a resumption the server changes its cipher and sends its Finished
    // first, and kResumed waits for that.
    TakeSessionReference(CurrentState()->session, &session);
    return kResumed;
}

// Turns the chosen suite into ciphers and MACs for both pending directions and a new key exchange
// handler. No keys are set yet; DeriveKeys does that later. On failure it returns false with an
// error raised.
bool SslConnection::ApplyCipherSuite() {
    SecurityStore* store = GlobalSecurityStore();
    SslConnectionState& pending = *PendingState();
    CipherSuite* suite =
        pending.NegotiatedVersion().Major() < 3
            ? FindCipherSuiteBySsl2Kind(store->AvailableSuites(), pending.chosen_kind.Bytes())
            : FindCipherSuiteByCode(store->AvailableSuites(), chosen_suite_.First(), chosen_suite_.Second());
    if (!suite) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    SslSession& session = *pending.session;
    session.BindSuite(suite);
    // A resumed session keeps the level it was completed with.
    if (!session.complete) session.security_level = suite->security_level;
    SslVersionHandler& handler = *pending.VersionHandler();
    for (bool write : {false, true}) {
        SslCipherState& state = write ? *pending.WriteState() : *pending.ReadState();
        if (auto* symmetric = dynamic_cast<SslSymmetricCipher*>(suite->cipher)) {
            // The suite's cipher is a shared prototype; each direction needs an instance of its
            // own, since it will hold its own key and IV.
            SslSymmetricCipher* cipher = symmetric->CreateNew();
            if (!cipher) {
                Raise(kSslClassInternal, kSslOutOfMemory);
                return false;
            }
            if (!write) cipher->BeginDecrypt();
            state.SetCipher(cipher);
        } else {
            // A suite without encryption still has its records MACed: the
            // state holds a cipher that passes the bytes through.
            auto* none = NewOrNull<SslNullCipher>();
            if (!none) {
                Raise(kSslClassInternal, kSslOutOfMemory);
                return false;
            }
            state.SetCipher(none);
        }
        SslMac* mac = handler.CreateMac();
        if (!mac || !mac->SetAlgorithm(suite->digest)) {
            delete mac;
            Raise(kSslClassInternal, kSslOutOfMemory);
            return false;
        }
        state.SetMac(mac);
    }
    pending.certificate_kind = suite->certificate_kind;
    const SslKeyExchange* prototype = KeyExchangePrototype(static_cast<int>(suite->key_exchange));
    SslKeyExchange* exchange = prototype ? prototype->CreateNew() : nullptr;
    if (!exchange) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    pending.SetKeyExchange(exchange);
    exchange->SetConnectionState(&pending);
    pending.params_kind = suite->server_key_params_kind;
    pending.signature_kind = suite->server_key_signature_kind;
    pending.key_material_length = suite->key_length;
    pending.export_rsa_limit = suite->export_rsa_bits;
    pending.export_key_length = suite->export_key_length;
    const SslSymmetricCipher* write_cipher = pending.WriteState()->SymmetricCipher();
    // Both directions use the same kind of cipher, so the write side speaks for both. A suite
    // without a symmetric cipher has an IV length of 0.
    pending.iv_length = write_cipher ? static_cast<std::uint16_t>(write_cipher->GetIvLength()) : 0;
    return true;
}

bool SslConnection::DeriveMasterSecret() {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    pending.VersionHandler()->DeriveMasterSecret(session.master_secret, pending.KeyExchange()->GetPremasterSecret());
    // The premaster secret is not needed once the master secret exists, so it is cleared even if
    // the derivation failed.
    pending.KeyExchange()->ClearPremasterSecret();
    // The handler needs its own copy for the verify hashes and the Finished values that follow.
    pending.VersionHandler()->SetSecret(SslSecretKind::kMasterSecret, session.master_secret);
    return !IsRaised() && session.master_secret.Length() > 0;
}

bool SslConnection::DeriveKeys() {
    SslConnectionState& pending = *PendingState();
    const CipherSuite* suite = pending.session->suite;
    pending.VersionHandler()->DeriveKeys(pending.session->master_secret, *pending.WriteState(), *pending.ReadState(),
                                         suite->export_rsa_bits != 0, suite->export_key_length);
    return !IsRaised();
}

int SslConnection::ProcessKeyExchangeMessage(SslHandshakeMessage& message, int state) {
    SslKeyExchange& exchange = *PendingState()->KeyExchange();
    // Counts as an open dialog while the handler runs. If messages are dispatched meanwhile,
    // DispatchRecord leaves the records alone and SafeToDelete refuses the deletion.
    ++dialog_count_;
    const KeyExchangeStep step = exchange.ProcessServerMessage(message);
    --dialog_count_;
    switch (step) {
        case KeyExchangeStep::kChainChecked:
        case KeyExchangeStep::kChainExpired:
            // What the check found of the chain is in the problem flags;
            // the evaluation decides what the user is asked.
            ClearError();
            // A result of 0 means that a dialog is queued and the handshake pauses; 2 lets it go
            // on, unless an error was raised, which the caller checks.
            return EvaluateServerCertificate() == 0 ? kCertificateWarning : state;
        case KeyExchangeStep::kCandidates:
            return AnswerCertificateRequest(state);
        case KeyExchangeStep::kServerDone:
            return SendClientFlight();
        case KeyExchangeStep::kFailed: {
            // The handler's own error is the connection's (a distrusted
            // authority's 49, say).
            SslErrorPair pair;
            if (!IsRaised() && exchange.GetError(&pair)) Raise(pair.error_class, pair.code);
            exchange.ClearError();
            if (!IsRaised()) Raise(kSslClassFatal, kSslHandshakeFailure);
            return kHandshakeFailed;
        }
        default:
            return state;
    }
}

// A certificate kept for the port is used without asking again. If there is none but the server's
// request has candidates, the user chooses; with neither, the handshake goes on without a client
// certificate.
int SslConnection::AnswerCertificateRequest(int state) {
    ListHead* candidates = PendingState()->KeyExchange()->TakeCandidates();
    ClientCertificateCandidate* kept =
        port_info_ && port_info_->HasClientCertificate() ? port_info_->CopyClientCertificate() : nullptr;
    // On this path the list is handed to RequestClientCertificate, so it is not deleted here.
    if (!kept && candidates && candidates->Count() > 0)
        return RequestClientCertificate(candidates) ? kCertificateChoice : kHandshakeFailed;
    if (candidates) candidates->DeleteAll();
    delete candidates;
    if (kept) return GiveClientCertificate(kept) ? state : kHandshakeFailed;
    return state;
}

// Collects what is wrong with the server's certificate into flags, picks one main problem for the
// dialog and adds the rest as comments. It returns 0 when a dialog was queued and 2 otherwise,
// also after raising an error.
int SslConnection::EvaluateServerCertificate() {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    SslVector24List& chain = session.server_chain;
    // The user has already accepted this leaf certificate for the server, so none of the checks
    // below is repeated.
    if (chain.Count() > 0 && IsAcceptedServerCertificate(server_, *chain.At(0))) return 2;

    std::uint32_t flags = 0;
    if (session.suite && session.suite->key_length == 0) flags |= 0x100;
    else if (session.security_level < 2) flags |= 0x40;
    std::uint32_t count = 0;
    const CertificateStatusEntry* problems = pending.KeyExchange()->GetProblemFlags(count);
    // Entries marked 0x10000 do not count, here or in the comments of the dialog.
    for (std::uint32_t i = 0; problems && i < count; ++i)
        if (!(problems[i].flags & 0x10000)) flags |= problems[i].flags;

    int kind = 0;
    SslErrorPair refusal{kSslClassFatal, 0};
    // The first match in this order decides the kind of dialog and the code used if the user
    // refuses. With flags 0x44, an expired certificate and a weak suite, the kind is 10 with the
    // expired code, and the weak suite is added as comment 69946.
    if (flags & 0x80) kind = 15, refusal.code = kSslInsufficientSecurity;
    else if (flags & 0x30) kind = 7, refusal.code = kSslUnknownCa;
    else if (flags & 0xC) kind = 10, refusal.code = kSslCertificateExpired;
    else if ((flags & 3) == 1) kind = 4, refusal.code = kSslAccessDenied;
    else if (flags & 0x100) kind = 16, refusal.code = kSslNotEncrypted;
    else if (flags & 0x40) kind = 14, refusal.code = kSslInsufficientSecurity;

    SslCertificate* verified = pending.VerifiedChain();
    HostNameCheck names;
    const std::u16string host = server_ ? Widen(reinterpret_cast<const unsigned char*>(server_->GetName()),
                                                 static_cast<std::uint32_t>(std::char_traits<char>::length(server_->GetName())))
                                        : std::u16string();
    bool host_matches = false;
    if (verified && verified->GetCount() > 0) {
        verified->GetHostNames(0, names);
        for (std::uint32_t i = 0; !host_matches && i < names.dns_names.Count(); ++i)
            host_matches = NameMatches(*names.dns_names.At(i), host);
        if (!host_matches) host_matches = NameMatches(names.single_name, host);
        for (std::uint32_t i = 0; !host_matches && i < names.common_names.Count(); ++i)
            host_matches = NameMatches(*names.common_names.At(i), host);
        if (!host_matches) {
            flags |= 0x200;
            // A host name mismatch sets the kind only if nothing else was found; in either case
            // 0x200 adds the comment that shows both names.
            if (kind == 0) kind = 5, refusal.code = kSslAccessDenied;
        }
    }
    if (kind == 0) return 2;

    auto* warning = NewOrNull<CertificateDialogContext>(kind);
    auto* shown = NewOrNull<SslCertificate>();
    if (!warning || !shown) {
        delete warning;
        delete shown;
        Raise(kSslClassInternal, kSslOutOfMemory);
        return 2;
    }
    // The dialog lists the chain as the server sent it; installing its
    // top from here is not offered (the dialog has no command for it).
    warning->SetDialogCertificateList(chain);
    shown->SetCertificateList(chain);
    warning->SetDialogChain(shown, false);
    warning->refusal = refusal;
    warning->server_text = ServerName();
    if (session.suite && session.suite->description.Text()) warning->cipher_text = session.suite->description.Text();
    warning->version_major = session.version.Major();
    warning->version_minor = session.version.Minor();
    if (flags & 0x200) {
        const std::u16string names_text = Widen(names.display_text.Data(), names.display_text.Length());
        warning->AddDialogComment(69267, host.c_str(), names_text.c_str());
    }
    if ((flags & 0x40) && kind != 14) warning->AddDialogComment(69946, nullptr, nullptr);
    if ((flags & 0x80) && kind != 15) warning->AddDialogComment(69945, nullptr, nullptr);
    if ((flags & 0x100) && kind != 16) warning->AddDialogComment(69357, nullptr, nullptr);
    for (std::uint32_t i = 0; problems && i < count; ++i) {
        const CertificateStatusEntry& entry = problems[i];
        if (entry.flags & 0x10000) continue;
        const char16_t* subject = entry.subject_name.Text();
        // The two issuer problems exclude each other, with 0x20 taking precedence, while a date
        // problem and the one tested below can be added for the same certificate.
        if (entry.flags & 0x20) warning->AddDialogComment(69272, subject, entry.issuer_name.Text());
        else if (entry.flags & 0x10) warning->AddDialogComment(69271, subject, entry.issuer_name.Text());
        // 0x8 marks a certificate not valid yet, 0x4 alone an expired one.
        if (entry.flags & 0x8) warning->AddDialogComment(69269, subject, entry.valid_from.Text());
        else if (entry.flags & 0x4) warning->AddDialogComment(69268, subject, entry.valid_until.Text());
        if ((entry.flags & 3) == 1) warning->AddDialogComment(69270, subject, nullptr);
    }
    warning->reply_message = MSG_SSL_DIALOG_DONE;
    warning->reply_id = Id();
    // Subscribed before the dialog is queued, so that its answer cannot be missed. If either step
    // fails, the dialog context still belongs to this method and is deleted.
    if (!GlobalDispatcher || GlobalDispatcher->Subscribe(this, MSG_SSL_DIALOG_DONE, Id()) < 0 ||
        QueueSecurityDialog(warning, false) == 0) {
        delete warning;
        Raise(kSslClassInternal, kSslInternalError);
        return 2;
    }
    delete warning_;
    warning_ = warning;
    // From here DispatchRecord and ProcessHandshakeRecord stop until OnMessage gets the answer and
    // counts down again.
    ++dialog_count_;
    return 0;
}

// Asks the key exchange handler for one message after another until it reports the flight
// finished, then adds the cipher change and the Finished message. The handler decides which
// messages are needed; this loop sends them and derives the keys in between.
int SslConnection::SendClientFlight() {
    SslConnectionState& pending = *PendingState();
    SslKeyExchange& exchange = *pending.KeyExchange();
    bool derived = false;
    for (int guard = 0; guard < 8; ++guard) {
        // What the handler raises while making its message is the
        // connection's (an SSL 3.0 answer without certificate, say).
        exchange.ClearError();
        if (SslHandshakeMessage* message = exchange.NextClientMessage()) {
            SendMessage(*message);
            delete message;
        }
        if (SslErrorPair pair; !IsRaised() && exchange.GetError(&pair)) Raise(pair.error_class, pair.code);
        exchange.ClearError();
        if (IsRaised()) {
            // Having no client certificate is not the end of the handshake: it is told to the
            // server as a warning alert, and the flight goes on.
            if (Pair().code == kSslNoCertificate) {
                const SslErrorPair pair = Pair();
                ClearError();
                SendAlert(kSslClassWarning, pair.code);
            } else {
                return kFailed;
            }
        }
        // Derived once, as soon as the key exchange is done and not after the flight: the verify
        // hashes of SSL 3.0 contain the master secret, so a later message of the same flight may
        // need it.
        if (exchange.KeyExchangeDone() && !derived) {
            derived = true;
            if (!DeriveMasterSecret() || !DeriveKeys()) {
                if (!IsRaised()) Raise(kSslClassFatal, kSslHandshakeFailure);
                return kFailed;
            }
        }
        if (exchange.FlightFinished()) {
            if (!exchange.ChangeCipherSpecDue()) return kFlightSent;
            TakeSessionReference(CurrentState()->session, pending.session);
            const unsigned char change = 1;
            // The cipher change must be queued before the Finished message, which is the first one
            // under the new keys.
            QueueBytes(20, &change, 1);
            // The null message stands for the client finishing first; the expected answer of the
            // server is computed in the same call.
            return ProcessFinished(nullptr, kFlightSent);
        }
    }
    // Eight rounds without an end mean that the handler makes no progress.
    Raise(kSslClassInternal, kSslInternalError);
    return kFailed;
}

int SslConnection::ProcessChangeCipherSpec(int next_state) {
    if (CurrentRecordLeft() != 1 || CurrentRecordBytes()[0] != 1) {
        Raise(kSslClassFatal, kSslUnexpectedMessage);
        return kFailed;
    }
    AdvanceCurrentRecord(1);
    // Switches the read side, since the next record from the server is already protected with the
    // new keys.
    SwitchCipherState(false);
    // In a resumption the server finishes first, so its expected value is computed now, before its
    // Finished message gets into the hash. In a full handshake ProcessFinished has already
    // computed it.
    if (next_state == kResumedChangeCipherSpecTaken) {
        HashHandshakeBytes(nullptr, 0);
        PendingState()->VersionHandler()->ComputeFinished(false, expected_finished_);
    }
    return next_state;
}

// Serves both orders. In a full handshake the first call, with null, sends the client's Finished
// and computes the expected server value, and the second compares the server's. In a resumption a
// single call compares the server's message, then sends the cipher change and the client's
// Finished. The flags tell which half is still due.
int SslConnection::ProcessFinished(SslHandshakeMessage* message, int state) {
    SslConnectionState& pending = *PendingState();
    SslVersionHandler& handler = *pending.VersionHandler();
    if (message) {
        connection_flags_ |= kServerFinishedReceived;
        if (!SslByteVector::Equals(message->GetFinishedBody()->Bytes(), expected_finished_)) {
            Raise(kSslClassFatal, kSslHandshakeFailure);
            return kFailed;
        }
        // Just in a resumption is the client's Finished still missing here, and the cipher change
        // has to precede it.
        if (!(connection_flags_ & kClientFinishedSent)) {
            const unsigned char change = 1;
            QueueBytes(20, &change, 1);
        }
    }
    if (!(connection_flags_ & kClientFinishedSent)) {
        HashHandshakeBytes(nullptr, 0);
        SslVector16 verify;
        handler.ComputeFinished(true, verify);
        // The server's value covers the client's Finished too.
        std::vector<unsigned char> body(verify.Data(), verify.Data() + verify.Length());
        SendHandshake(static_cast<int>(SslHandshakeType::kFinished), body.data(),
                      static_cast<std::uint32_t>(body.size()));
        connection_flags_ |= kClientFinishedSent;
        // After a full handshake's client Finished the server's value is still to come; in a
        // resumption it has already been compared.
        if (!(connection_flags_ & kServerFinishedReceived)) handler.ComputeFinished(false, expected_finished_);
    }
    if (IsRaised()) return kFailed;
    if (state == kConnected) {
        connection_flags_ &= ~kFallbackArmed;
        connection_flags_ |= kHandshakeComplete;
        SslSession* session = pending.session;
        TakeSessionReference(CurrentState()->session, session);
        // From now on the session can be resumed, and connections waiting for it in
        // SendClientHello go ahead on their next try.
        if (session) session->complete = true;
        ProgressInformation(kProgressSecurity, session ? session->security_level : 10,
                            session ? session->description.Text() : nullptr);
        if (ConnectionBase* sink = GetSink()) sink->SetSendProgress(kProgressNone);
        AllowApplicationData();
        // Set before the calls below, because the layer above may send or close from within them
        // and must find the connection connected.
        state_ = kConnected;
        (void)ConnectionBase::ConnectionEstablished();
        (void)ConnectionBase::RequestMoreData();
    }
    return state;
}

int SslConnection::ProcessAlertRecord(int state) {
    int next = state;
    while (CurrentRecordLeft() > 0) {
        // An alert is two bytes, which may arrive in separate records, so the first is held in the
        // member until the second comes.
        alert_bytes_[alert_held_++] = CurrentRecordBytes()[0];
        AdvanceCurrentRecord(1);
        if (alert_held_ < 2) continue;
        alert_held_ = 0;
        const int level = alert_bytes_[0];
        const int description = alert_bytes_[1];
        if (level == 1 && description == kSslCloseNotify) {
            connection_flags_ |= kCloseNotifyReceived;
            next = Shutdown(kClosing);
            continue;
        }
        // Other warnings are ignored once connected. During the handshake just a missing
        // certificate is; any other warning ends the connection like a fatal alert.
        if (level == 1 && (state == kConnected || description == kSslNoCertificate)) continue;
        // A server that answered TLS 1.0 in SSL 3.0 may fail it: the
        // handshake is tried again with 3.0, the user is not told.
        if (level == 2 && TryVersionFallback(false)) return kRestartPending;
        // An idle connection that the server ends disturbs no one, so the text is shown only
        // during the handshake or while a request is active.
        if (HasActiveRequest() || state != kConnected) ReportErrorText(SslErrorPair{kSslClassFatal, description}, true);
        // Finish later reads this choice: the layer above gets a different code when the user has
        // already seen a text.
        connection_flags_ |= (connection_flags_ & kErrorTextMade) ? kFailedWithText : kFailedFlag;
        next = Shutdown(kClosing);
    }
    return next;
}

void SslConnection::ReportErrorText(const SslErrorPair& pair, bool from_alert) {
    if (pair.error_class == kSslClassNone) return;
    const ErrorRow& row = FindErrorRow(pair.code);
    // Codes with message 0, such as 41, 90 and 100, end the connection without a text.
    if (row.message == 0) return;
    std::u16string heading = LanguageString(from_alert ? 21279 : 21278);
    // The heading comes from the language texts and may lack the placeholder; then it is used as
    // it is.
    if (const std::size_t at = heading.find(u"%d"); at != std::u16string::npos) {
        const std::string number = std::to_string(pair.code);
        heading.replace(at, 2, std::u16string(number.begin(), number.end()));
    }
    if (heading.size() > 510) heading.resize(510);
    const std::u16string text = heading + u"\r\n\r\n" + ServerName() + u"\r\n\r\n" + LanguageString(row.message);
    connection_flags_ |= kErrorTextMade;
    ProgressInformation(kProgressErrorText, 0, text.c_str());
}

bool SslConnection::ReportWarning(const SslErrorPair& pair, bool from_alert) {
    // True means the warning is accepted and the connection goes on. That holds for warnings
    // received in an alert and for codes whose row has no text flag, such as 43; for the others
    // the text is shown and the caller treats it as a failure.
    if (from_alert || !FindErrorRow(pair.code).text) return true;
    ReportErrorText(pair, from_alert);
    return false;
}

int SslConnection::HandlePendingError(int state, bool from_alert) {
    SslErrorPair pair;
    (void)GetError(&pair);
    // Copied and cleared before it is handled, so that an error raised on the way is a new one and
    // this one is not handled twice.
    ClearError();
    return HandleError(pair, state, from_alert);
}

// Deals with an error in a fixed order: first a silent retry with a lower version, then the text
// for the user, then the alert to the server, then the shutdown. An accepted warning stops before
// the shutdown and keeps its state.
int SslConnection::HandleError(SslErrorPair pair, int state, bool from_alert) {
    if (pair.error_class == kSslClassFatal && TryVersionFallback(false)) return kRestartPending;
    bool accepted = false;
    if (!Failed() && (state != kConnected || HasActiveRequest())) {
        if (pair.error_class == kSslClassWarning) {
            accepted = ReportWarning(pair, from_alert);
        } else if (!from_alert) {
            ReportErrorText(pair, from_alert);
        }
    }
    if (state != kIdle && state != kClosing && state != kClosed) {
        // Without a version handler the form of the alert is unknown, so none is sent; codes that
        // PrepareAlert does not know are not sent either.
        if (SslVersionHandler* handler = CurrentState()->VersionHandler()) {
            SslAlert alert(pair.error_class, pair.code);
            if (handler->PrepareAlert(alert, accepted)) {
                const SslErrorPair& sent = alert.AlertPair();
                if (sent.error_class == kSslClassWarning || sent.error_class == kSslClassFatal)
                    SendAlert(sent.error_class, sent.code);
            }
        }
    }
    if (accepted) return state;
    connection_flags_ |= (connection_flags_ & kErrorTextMade) ? kFailedWithText : kFailedFlag;
    return Shutdown(state);
}

int SslConnection::Shutdown(int state) {
    // Handling an error inside the shutdown leads back here through HandleError; the flag ends
    // that recursion.
    if (connection_flags_ & kShutdownRunning) return state;
    connection_flags_ |= kShutdownRunning;
    if (!(connection_flags_ & kCloseNotifySent)) {
        if (IsRaised()) (void)HandlePendingError(state, false);
        ConnectionBase* sink = GetSink();
        SslVersionHandler* handler = CurrentState()->VersionHandler();
        if (sink && !sink->IsClosed() && handler && handler->AlertsAllowed()) {
            HoldOutput(0, true);
            SendAlert(kSslClassWarning, kSslCloseNotify);
            FlushAll();
        }
        // Set even if no alert could be sent, since the queue methods drop further output by this
        // flag and a second shutdown must not try again.
        connection_flags_ |= kCloseNotifySent;
    }
    // A failure ends the connection now; a close waits for the chain below
    // to end, so that what the server sent before its close_notify still
    // reaches the layer above.
    if (Failed()) Finish(true);
    connection_flags_ &= ~kShutdownRunning;
    return Failed() ? kClosed : kClosing;
}

// The connection ends: sessions that cannot be trusted to resume stop
// being offered, the layer above hears how it ended, and the chain below
// stops.
void SslConnection::Finish(bool report) {
    // Several paths end here, such as a failure followed by the end of the socket; the first one
    // counts, so the layer above hears of one end.
    if (ended_) return;
    ended_ = true;
    const bool flagged = port_info_ && port_info_->flagged;
    SslSession* current = CurrentState()->session;
    SslSession* pending = PendingState()->session;
    if (!flagged) {
        // A session stays resumable only if the connection did not fail and a close_notify marked
        // a proper end. Ports with flagged set are exempt from this rule.
        if (current && (Failed() || !(connection_flags_ & kCloseNotifyReceived))) current->resumable = false;
        if (pending && pending != current && Failed()) pending->resumable = false;
    }
    // An incomplete session has no finished handshake behind it. Clearing the mark also ends the
    // wait of other connections for it.
    if (pending && !pending->complete) pending->resumable = false;
    if (Failed()) DropQueues(false);
    else HoldOutput(0, true);
    if (!report) {
        // The layer above stopped the connection itself.
    } else if (Failed()) {
        (void)PostToDispatcher(MSG_COMM_FAILED, (connection_flags_ & kFailedWithText) ? kCommFailedWithText : kCommFailed);
    } else if (!(connection_flags_ & kHandshakeComplete)) {
        (void)PostToDispatcher(MSG_COMM_FAILED, kServerClosed);
    } else {
        (void)PostToDispatcher(MSG_COMM_FINISHED, 0);
    }
    ProtocolLayer::Stop();
}

// Continues after the user has answered either the client certificate choice or the server
// certificate warning, then takes up the record that was left when the dialog opened. A state that
// has moved on meanwhile is left as it is, and the dialog is just deleted.
void SslConnection::DialogAnswered(std::intptr_t /*answer*/) {
    if (CertificateDialogContext* choice = choice_) {
        choice_ = nullptr;
        // Read first, because the next lines change state_.
        const bool ssl2 = state_ == kSsl2CertificateChoice;
        if (ssl2)
            state_ = TakeClientCertificate(*choice) ? SendSsl2ClientCertificate(kServerHelloTaken)
                                                    : SuspendedState(kServerHelloTaken);
        else if (state_ == kCertificateChoice)
            state_ = TakeClientCertificate(*choice) ? kServerHelloTaken : kHandshakeFailed;
        delete choice;
        if (IsRaised()) state_ = HandlePendingError(state_, false);
        if (ssl2) {
            if (dialog_count_ == 0) {
                ReleaseCurrentRecord();
                SslRecordLayer::ProcessReceivedData();
            }
            return;
        }
    }
    if (CertificateDialogContext* warning = warning_) {
        warning_ = nullptr;
        if (state_ == kCertificateWarning || state_ == kSsl2CertificateWarning) {
            // Answer 1 continues. The leaf is remembered for the server, so that
            // EvaluateServerCertificate does not ask about it again.
            if (warning->Answer() == 1) {
                if (warning->CertificateList().Count() > 0)
                    AddAcceptedServerCertificate(server_, *warning->CertificateList().At(0));
                state_ =
                    state_ == kSsl2CertificateWarning ? ContinueSsl2Handshake(kServerHelloTaken) : kServerHelloTaken;
            } else {
                // The user said no, so HandleError must not retry the server with a lower version,
                // which the fatal class of the refusal would otherwise permit.
                connection_flags_ &= ~kFallbackArmed;
                // The text goes up before the failure, which then says it
                // was given.
                if (!(connection_flags_ & kErrorTextMade)) ReportErrorText(warning->refusal, false);
                // Passing true for from_alert keeps HandleError from showing the text a second
                // time; the server still gets its alert.
                state_ = HandleError(warning->refusal, kServerHelloTaken, true);
            }
        }
        delete warning;
    }
    // The rest of the handshake record the dialog held up.
    if (CurrentRecordType() == 22 && state_ == kServerHelloTaken) {
        HoldOutput(1, false);
        state_ = ProcessHandshakeRecord(state_);
        HoldOutput(0, false);
        if (IsRaised()) state_ = HandlePendingError(state_, false);
        // The rest of the record may have opened another dialog, which then still needs it.
        if (dialog_count_ == 0) ReleaseCurrentRecord();
    } else if (dialog_count_ == 0) {
        ReleaseCurrentRecord();
    }
    if (dialog_count_ == 0) SslRecordLayer::ProcessReceivedData();
}

// While a dialog is open, just its answer is acted on, and messages that would move the handshake
// are put off. nesting_ is raised around the work so that SafeToDelete keeps the object alive
// until the call returns.
int SslConnection::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (dialog_count_ > 0) {
        if (message == MSG_SSL_DIALOG_DONE) {
            --dialog_count_;
            if (GlobalDispatcher) GlobalDispatcher->Unsubscribe(this, MSG_SSL_DIALOG_DONE, first);
            if (dialog_count_ == 0) {
                ++nesting_;
                DialogAnswered(second);
                --nesting_;
            }
            return 0;
        }
        // Sent again to itself every 500 ms until the dialog is closed, with both parameters
        // unchanged, so the retry count of the hello is kept.
        if ((message == MSG_SSL_SEND_HELLO || message == MSG_SSL_CLOSE_STEP) && GlobalDispatcher) {
            (void)GlobalDispatcher->PostDelayedMessage(message, first, second, kDialogDelayMs);
            return 0;
        }
        return SslRecordLayer::OnMessage(message, first, second);
    }
    ++nesting_;
    switch (message) {
        case MSG_COMM_FAILED:
        case MSG_COMM_FINISHED:
            // A message under the connection's own id is one it posted itself, not the end of the
            // chain below.
            if (first != Id()) {
                // The old socket's end during a restart is no news.
                if (state_ == kRestartPending) break;
                // Both restarts come before any report: if one takes over, the layer above hears
                // nothing of the lost socket.
                if (!ended_ && (TryCompatibilityRestart() || TryVersionFallback(true))) break;
                if (!ended_) {
                    // The socket ended: a handshake cut short fails.
                    if (!(connection_flags_ & kHandshakeComplete) && state_ != kIdle) connection_flags_ |= kFailedFlag;
                    if (connection_flags_ & kHandshakeComplete) {
                        // Data still waiting goes up before the end.
                        ConnectionBase::ProcessReceivedData();
                    }
                    Finish(true);
                }
                state_ = kIdle;
            }
            break;
        case MSG_SSL_SEND_HELLO:
            // A delayed hello can arrive after the connection has stopped or moved on; the state
            // test drops it.
            if (state_ == kWaitingForSession) state_ = SendClientHello(kHelloSent, static_cast<int>(second));
            break;
        case MSG_SSL_RESTART:
            if (state_ == kRestartPending) Restart(second != 0);
            break;
        case MSG_SSL_CLOSE_STEP:
            if (state_ == kIdle || state_ == kClosing || state_ == kClosed) (void)Shutdown(state_);
            break;
        default:
            (void)SslRecordLayer::OnMessage(message, first, second);
            break;
    }
    if (IsRaised()) state_ = HandlePendingError(state_, false);
    --nesting_;
    return 0;
}

SslProtocolVersion SslConnection::AnsweredVersion() {
    // Until the ServerHello is processed, the pending state has no version. The current state then
    // has the one AcceptRecordVersion took from the server's records, or the offered one if none
    // came.
    return state_ == kHelloSent ? CurrentState()->NegotiatedVersion() : PendingState()->NegotiatedVersion();
}

// Decides whether a handshake that failed above 3.0 is tried again with 3.0, and if so requests
// the restart. It happens at most once per connection, and not for a port already marked. The
// closed argument tells a lost socket from a fatal error.
bool SslConnection::TryVersionFallback(bool closed) {
    if (fallback_tried_ || !(connection_flags_ & kFallbackArmed) || !port_info_ || port_info_->version_fallback)
        return false;
    if (!InHandshake(state_) || (!closed && Failed())) return false;
    const SslProtocolVersion offered = PendingState()->offered_version;
    if (offered.Number() <= 0x0300) return false;
    // Take an offer of 3.1. A socket lost right after the hello leads to a retry, and so does one
    // lost after an answer in 3.0; one lost after a ServerHello in 3.1 does not. With a fatal
    // error instead, the server must have answered in 3.0.
    const SslProtocolVersion answered = AnsweredVersion();
    // A server that closed may not have answered at all; one that failed
    // the handshake answered in 3.0.
    if (closed ? state_ != kHelloSent && answered == offered : answered.Number() != 0x0300) return false;
    SecurityStore* store = GlobalSecurityStore();
    if (!store || (!store->IsVersionEnabled(SecurityStore::kStoreSsl3) && !store->IsVersionEnabled(SecurityStore::kStoreSsl2))) {
        // With a closed socket there is no error yet to report, so one is raised for OnMessage to
        // handle.
        if (closed) Raise(kSslClassFatal, kSslHandshakeFailure);
        return false;
    }
    // Kept in the port's record, so that later connections to the port start with 3.0 at once.
    port_info_->version_fallback = true;
    fallback_tried_ = true;
    RequestRestart();
    return true;
}

bool SslConnection::TryCompatibilityRestart() {
    SslSession* session = PendingState()->session;
    if (!port_info_ || !InHandshake(state_) || !session || !session->empty_certificate_mark ||
        PendingState()->NegotiatedVersion().Number() < 0x0301)
        return false;
    // The layer above answers whether its request may go again (not 0).
    int allowed = 0;
    // The answer starts at 0, so a layer above that does not reply counts as a refusal.
    ProgressInformation(kProgressReload, 0, ProgressAnswerLocation(allowed));
    if (allowed == 0) {
        state_ = Fail(kSslClassFatal, kSslHandshakeFailure, state_);
        // True here as well: the end has been dealt with as a failure, and OnMessage must not go
        // on to the version fallback.
        return true;
    }
    session->empty_certificate_permission = false;
    // Stays with the port; NewSession then withholds the empty certificate permission from later
    // sessions too.
    port_info_->compatibility = true;
    RequestRestart();
    return true;
}

void SslConnection::RequestRestart() {
    // The session of the failed try is not waited for.
    if (SslSession* session = PendingState()->session; session && !session->complete) session->resumable = false;
    restart_requested_ = true;
    connection_flags_ &= ~0xFFu;
    // The restart itself comes by message, since the callers are still in the middle of a record
    // or message of the old socket. Until then this state makes DispatchRecord drop records and
    // OnMessage ignore the end of that socket.
    state_ = kRestartPending;
    (void)Dispatcher()->PostMessage(MSG_SSL_RESTART, Id(), 0);
}

// Runs in two steps, each started by its own message: the first stops the old chain and empties
// the queues, the second loads the new one.
void SslConnection::Restart(bool below_stopped) {
    if (!below_stopped) {
        // Whatever the old socket posted before it stopped comes before the
        // second step and finds the restart pending.
        ProtocolLayer::Stop();
        DropQueues(true);
        (void)Dispatcher()->PostMessage(MSG_SSL_RESTART, Id(), 1);
        return;
    }
    restart_requested_ = false;
    state_ = kRestarting;
    // Load returning 0 with the state still at kRestarting means that no new start got under way,
    // so the connection ends as failed.
    if (ProtocolLayer::Load() == 0 && state_ == kRestarting) {
        connection_flags_ |= kFailedFlag;
        Finish(true);
        state_ = kIdle;
    }
}

void SslConnection::CloseConnection() {
    // Set although the server sent none: a close from this side is a proper end, and Finish would
    // otherwise mark the session as not resumable.
    connection_flags_ |= kCloseNotifyReceived;
    (void)Shutdown(state_);
    Finish(true);
    state_ = kClosed;
}

void SslConnection::Stop() {
    // An active connection still says goodbye with close_notify, unless that has been sent. Finish
    // then runs without a report, because the layer above asked for the stop.
    if (state_ != kIdle && !(connection_flags_ & kCloseNotifySent)) (void)Shutdown(state_);
    Finish(false);
    state_ = kIdle;
}

bool SslConnection::SafeToDelete() {
    // A call still on the stack would return into a deleted object, and an open dialog still has
    // to send its answer here.
    return nesting_ == 0 && dialog_count_ == 0 && ProtocolLayer::SafeToDelete();
}

}  // namespace velka
