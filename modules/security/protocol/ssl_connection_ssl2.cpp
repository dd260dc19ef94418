// The SSL 2.0 handshake of a secure connection: the SSL 2.0-form hello
// (which also opens an SSL 3.0 or TLS 1.0 handshake) and the server's SSL
// 2.0 messages, read one a record and run through the dispatch table.

#include <cstdio>

#include "core/allocation.h"
#include "netbase/chain/progress_codes.h"
#include "security/certificates/ssl_certificate.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl2_bodies.h"
#include "security/objects/ssl2_error.h"
#include "security/objects/ssl2_message.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_public_key.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_record.h"
#include "security/protocol/ssl_session.h"
#include "security/protocol/ssl_version_handler.h"
#include "security/random/random_seed.h"
#include "security/setup/cipher_suite.h"
#include "security/store/cipher_configuration.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

// The challenge is the first 16 bytes of the hello's random data. SendSsl2ClientHello also puts
// them at the end of the zero-filled SSL 3.0 client random, so both protocols work from the same
// bytes.
constexpr std::uint32_t kChallengeSize = 16;
// Server keys below these sizes lower the security level.
constexpr std::uint32_t kWeakKeyBits = 646;
constexpr std::uint32_t kShortKeyBits = 838;
// The padding bytes that tell an SSL 3.0-capable client (RFC 6101, E.2).
constexpr std::uint32_t kRollbackMarks = 8;
// Table states that match any state, and the end row.
constexpr int kAnyState = 15;
// Neither 15 nor 16 is a value of State, so a table row that uses them cannot be mistaken for one
// of a real connection state.
constexpr int kEndRow = 16;

// With no global store, a version counts as disabled. Nothing is cached here, so a setting changed
// in mid-handshake shows at the next call.
bool IsEnabled(int version) {
    const SecurityStore* store = GlobalSecurityStore();
    return store && store->IsVersionEnabled(version);
}

// The secret encrypted under the server's key in PKCS #1 block type 2 whose
// last eight padding bytes are 3: an SSL 3.0-capable client speaks SSL 2.0,
// so that a server that knows a newer version notices a forced fallback.
void EncryptWithRollbackMarks(SslPublicKey& key, const SslByteVector& secret, SslByteVector& output) {
    // The output is emptied first, so that after an early return its zero length tells
    // SendSsl2ClientMasterKey that nothing was encrypted.
    output.Resize(0);
    const std::uint32_t modulus = key.GetOutputBlockSize();
    // PKCS #1 takes 3 framing bytes and at least 8 random padding bytes, and the marks need 8
    // more. A 16-byte secret thus needs a modulus of at least 35 bytes: 16 of padding, of which
    // the last 8 are marks.
    if (modulus < secret.Length() + 11 + kRollbackMarks) {
        output.Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    SslSecretVector16 block;
    block.Resize(modulus);
    if (block.Length() != modulus) return;
    // The block is 0, 2, padding, 0, secret. With a 128-byte modulus and a 16-byte secret the
    // padding is 109 bytes at offsets 2 to 110, the separator is at 111 and the secret fills 112
    // to 127.
    const std::uint32_t padding = modulus - 3 - secret.Length();
    block.Data()[0] = 0;
    block.Data()[1] = 2;
    SslSecretVector16 random;
    FillRandomVector(random, padding);
    // A zero inside the padding would be taken for the separator, and the server would read the
    // secret from the wrong place.
    for (std::uint32_t i = 0; i < padding && i < random.Length(); ++i) {
        unsigned char byte = random.Data()[i];
        // Padding bytes are never 0.
        block.Data()[2 + i] = byte == 0 ? 0x5A : byte;
    }
    // The marks overwrite the tail of the random padding, next to the separator. With 109 bytes of
    // padding they cover i = 101 to 108, offsets 103 to 110 of the block.
    for (std::uint32_t i = padding - kRollbackMarks; i < padding; ++i) block.Data()[2 + i] = 3;
    block.Data()[2 + padding] = 0;
    (void)block.WriteAt(3 + padding, secret.Data(), secret.Length());
    // The block is already formatted by hand, so the key must not pad it a second time. Afterwards
    // the key is left with PKCS #1 padding, whatever it had on entry.
    key.SetPadding(kSslPaddingNone);
    CipherEncryptAll(key, block, output);
    key.SetPadding(kSslPaddingPkcs1);
}

}  // namespace

struct SslConnection::Ssl2DispatchRow {
    int state;
    Ssl2MessageKind kind;
    // DispatchSsl2Message tests this for zero alone: a row whose mark is 0 would match without
    // running its handler.
    int mark;
    int argument;
    int (SslConnection::*handler)(Ssl2Message& message, int state);
};

// Rows are tried from the top. The hello moves the handshake from kHelloSent to kServerHelloTaken,
// verify and certificate request leave it there, and the server's finished message leads to
// kConnected. The end row must stay last, since the search has no other stop; its mark is not 0,
// so a message that matches nothing else runs RejectSsl2Message.
const SslConnection::Ssl2DispatchRow SslConnection::kSsl2DispatchTable[] = {
    {kAnyState, Ssl2MessageKind::kError, 27, kClosing, &SslConnection::ProcessSsl2Error},
    {kHelloSent, Ssl2MessageKind::kServerHello, 28, kServerHelloTaken, &SslConnection::ProcessSsl2ServerHello},
    {kServerHelloTaken, Ssl2MessageKind::kServerVerify, 29, kServerHelloTaken,
     &SslConnection::ProcessSsl2ServerVerify},
    {kServerHelloTaken, Ssl2MessageKind::kRequestCertificate, 30, kServerHelloTaken,
     &SslConnection::ProcessSsl2RequestCertificate},
    {kServerHelloTaken, Ssl2MessageKind::kServerFinished, 31, kConnected, &SslConnection::ProcessSsl2ServerFinished},
    {kEndRow, Ssl2MessageKind::kNone, 14, kClosing, &SslConnection::RejectSsl2Message},
};

// Reads one message from the current record, checks it and lets the matching row's handler decide
// the next state. A record must hold exactly one complete message; bytes left over are a decoding
// error just as missing ones are.
int SslConnection::DispatchSsl2Message() {
    Ssl2Message message;
    SslAlert alert;
    std::uint32_t left = CurrentRecordLeft();
    const unsigned char* bytes = CurrentRecordBytes();
    const unsigned char* after = bytes ? message.ReadFrom(bytes, left) : bytes;
    // The record is moved on before the message is judged, so a rejected message is consumed too.
    // Without record bytes both pointers are null and the step is 0.
    AdvanceCurrentRecord(static_cast<std::uint32_t>(after - bytes));
    // A message that has raised an error of its own skips this test and is left to the validity
    // check below, which supplies the code to report.
    if (!message.IsRaised() && (!message.IsComplete() || left != 0)) {
        Raise(kSslClassFatal, kSslDecodeError);
        return kFailed;
    }
    if (!message.IsValid(&alert)) {
        Raise(kSslClassFatal, alert.AlertPair().code);
        return kFailed;
    }
    const Ssl2DispatchRow* row = kSsl2DispatchTable;
    // The row must match both state and kind. A ServerVerify that arrives in kHelloSent, for
    // example, passes over its own row, which asks for kServerHelloTaken, and ends at the reject
    // row.
    while (row->state != kEndRow && !((row->state == kAnyState || row->state == state_) && row->kind == message.GetKind()))
        ++row;
    // While the handler runs, state_ still holds the old state. The handlers rely on this when
    // they answer SuspendedState(state_) after raising, for example 19 for a failure in kHelloSent
    // (3).
    if (row->mark != 0) state_ = (this->*row->handler)(message, row->argument);
    return state_;
}

void SslConnection::SendSsl2Message(Ssl2Message& message) {
    std::uint32_t length = 0;
    unsigned char* buffer = message.WriteToNewBuffer(length);
    if (!buffer) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    // The message enters the handshake hash before it is queued, because the buffer is given away
    // below. After a close notify nothing more may leave, so the buffer is wiped and freed here
    // instead of being queued.
    HashHandshakeBytes(buffer, length);
    if (connection_flags_ & kCloseNotifySent) WipeAndFree(buffer, length);
    else QueueRecord(kSslContentSsl2Message, buffer, length);
}

void SslConnection::SendSsl2Error(const SslErrorPair& pair) {
    Ssl2Message message;
    Ssl2Error* body = message.GetErrorBody();
    if (!body) return;
    body->SetFromErrorPair(pair);
    SendSsl2Message(message);
}

// Builds a hello that servers of SSL 2.0, SSL 3.0 and TLS 1.0 can read, and records in the pending
// state what was offered, since the server's answer is checked against it. Returns the given state
// on success.
int SslConnection::SendSsl2ClientHello(int state) {
    SslConnectionState& pending = *PendingState();
    // This handler goes on the current state because the hello itself leaves in SSL 2.0 form. The
    // pending state gets its own in ProcessSsl2ServerHello, once the server has answered in that
    // version.
    CreateSslVersionHandler(*this, *CurrentState(), SslProtocolVersion(2, 0));
    if (IsRaised()) return SuspendedState(state_);

    SslRandom random;
    FillHelloRandom(random);
    challenge_.Assign(random.Bytes(), kChallengeSize);
    // An SSL 3.0 or TLS server takes a short challenge as the right-hand end of the client random,
    // with zeros before it. Any other layout here would give the two sides different keys.
    pending.client_random.Resize(SslRandom::kSize - kChallengeSize);
    pending.client_random.Fill(0);
    pending.client_random.Append(challenge_);

    // A port marked by an earlier version fallback is not offered TLS 1.0 again. The hello names
    // the highest version left: 3.1, else 3.0, else 2.0.
    const bool tls = IsEnabled(SecurityStore::kStoreTls1) && !port_info_->version_fallback;
    const bool ssl3 = IsEnabled(SecurityStore::kStoreSsl3);
    SslProtocolVersion version(2, 0);
    if (tls) version.Set(3, 1);
    else if (ssl3) version.Set(3, 0);
    pending.offered_version = version;

    Ssl2CipherKindList kinds;
    // With SSL 2.0 disabled the list stays empty, so the hello keeps its old form but lists no SSL
    // 2.0 cipher kinds.
    if (IsEnabled(SecurityStore::kStoreSsl2)) kinds.CopyFrom(configuration_->offered_kinds);
    SslSession* session = pending.session;
    // The settings may have changed since the session was made. Dropping it keeps the hello from
    // offering to resume with a kind that it does not list.
    if (session && !kinds.Contains(session->cipher_kind)) DropSessionReference(pending.session);
    if (!pending.session) {
        NewSession();
        if (IsRaised()) return SuspendedState(state_);
    }
    // Read again, because NewSession may have put another session in the pending state.
    session = pending.session;

    Ssl2CipherKindList& specs = pending.offered_specs;
    specs.SetCount(0);
    if (ssl3 || tls) {
        const SslCipherSuiteList& suites = configuration_->offered_suites;
        for (std::uint32_t i = 0; i < suites.Count(); ++i) {
            const auto* code = static_cast<const SslCipherSuiteCode*>(suites.GetAt(i));
            Ssl2CipherKind kind;
            // In this hello an SSL 3.0 suite travels as a three-byte kind with a leading 0: suite
            // 0x00 0x04 becomes 0x00 0x00 0x04. The zero tells it apart from the SSL 2.0 kinds
            // appended after the loop.
            kind.Set(0, code->First(), code->Second());
            if (!specs.Append(kind)) return SuspendedState(state_);
        }
    }
    for (std::uint32_t i = 0; i < kinds.Count(); ++i)
        if (!specs.Append(*kinds.At(i))) return SuspendedState(state_);

    Ssl2Message message;
    Ssl2ClientHello* hello = message.GetClientHelloBody();
    if (!hello) return SuspendedState(state_);
    hello->SetVersion(version);
    hello->cipher_specs.CopyFrom(specs);
    // An unfinished session has no usable id, so an empty one is sent. The copy is kept because
    // ProcessSsl2ServerHello accepts a session hit only if an id was really offered.
    offered_session_id_.CopyFrom(session->complete ? session->session_id : SslVector8());
    hello->session_id.CopyFrom(offered_session_id_);
    hello->challenge.CopyFrom(challenge_);
    SendSsl2Message(message);
    if (IsRaised()) return SuspendedState(state_);
    return state;
}

// Takes one of two ways. On a session hit the old master secret is used again and the client's
// finished message follows at once; otherwise a cipher kind is chosen, the certificate is judged
// and the master key is sent, possibly after the user's answer.
int SslConnection::ProcessSsl2ServerHello(Ssl2Message& message, int state) {
    const Ssl2ServerHello& hello = *message.GetServerHelloBody();
    SslConnectionState& pending = *PendingState();
    // An SSL 2.0 server is no case for the TLS fallback.
    connection_flags_ &= ~kFallbackArmed;
    // The SSL 2.0 form is used even when that version is disabled, so a server may still answer in
    // it. The answer has to be refused here.
    if (state_ == kHelloSent && !IsEnabled(SecurityStore::kStoreSsl2)) {
        Raise(kSslClassFatal, kSslV2Disabled);
        return SuspendedState(state_);
    }
    if (!(hello.GetVersion() == SslProtocolVersion(2, 0))) {
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return SuspendedState(state_);
    }
    CreateSslVersionHandler(*this, pending, SslProtocolVersion(2, 0));
    if (IsRaised()) return SuspendedState(state_);
    SslVersionHandler& handler = *pending.VersionHandler();
    connection_id_.CopyFrom(hello.connection_id);
    // DeriveKeys draws on these secrets, so they must be set before either path below reaches it.
    handler.SetMd5Digest(md5_);
    handler.SetSecret(SslSecretKind::kConnectionId, connection_id_);
    handler.SetSecret(SslSecretKind::kChallenge, challenge_);

    SslSession* session = pending.session;
    if (hello.SessionIdHit()) {
        // Only the session the hello offered can be resumed.
        if (!session || !session->complete || offered_session_id_.Length() == 0) {
            Raise(kSslClassFatal, kSslHandshakeFailure);
            return SuspendedState(state_);
        }
        // No master key message is sent on a hit, so the key argument comes from the session. The
        // kind must be set before ApplyCipherSuite, and the suite applied before DeriveKeys.
        handler.SetSecret(SslSecretKind::kKeyArgument, session->key_argument);
        pending.chosen_kind.CopyFrom(session->cipher_kind);
        if (!ApplyCipherSuite() || !DeriveKeys()) {
            ClearError();
            Raise(kSslClassFatal, kSslHandshakeFailure);
            return SuspendedState(state_);
        }
        TakeSessionReference(CurrentState()->session, session);
        (void)SwitchBothCipherStates(state);
        return SendSsl2ClientFinished(state);
    }

    // A complete session that the server did not resume is marked unusable and replaced, so that
    // the new master secret does not overwrite it. A fresh, unfinished session that is still
    // resumable is filled in directly.
    if (!session || !session->resumable || session->complete) {
        if (session) session->resumable = false;
        NewSession();
        if (IsRaised()) return SuspendedState(state_);
        session = pending.session;
    }
    // The first pass matches the offer with the server's list. The second matches the result with
    // the configured SSL 2.0 kinds, because the offer also holds SSL 3.0 suites, which cannot be
    // used here.
    Ssl2CipherKindList common;
    Ssl2CipherKindList::Filter(common, pending.offered_specs, hello.cipher_specs, false);
    Ssl2CipherKindList chosen;
    Ssl2CipherKindList::Filter(chosen, configuration_->offered_kinds, common, false);
    if (chosen.Count() == 0) {
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return SuspendedState(state_);
    }
    pending.chosen_kind.CopyFrom(*chosen.At(0));
    session->cipher_kind.CopyFrom(pending.chosen_kind);
    session->version.Set(2, 0);
    if (!ApplyCipherSuite()) {
        ClearError();
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return SuspendedState(state_);
    }
    session->server_chain.SetSingle(hello.certificate);
    // SSL 2.0 knows no key exchange but RSA, hence the cast. The object depends on the chosen
    // suite, so ApplyCipherSuite has to come first.
    auto* exchange = static_cast<RsaKeyExchange*>(pending.KeyExchange());
    SslAlert alert;
    if (!exchange->VerifyServerChain(&alert)) {
        const SslErrorPair pair = alert.AlertPair();
        // A verification that fails without naming an error is reported as an internal error, so
        // the connection cannot go on with nothing raised.
        Raise(pair.error_class != kSslClassNone ? pair.error_class : kSslClassInternal,
              pair.error_class != kSslClassNone ? pair.code : kSslInternalError);
        return SuspendedState(state_);
    }
    ++dialog_count_;
    const int evaluated = EvaluateServerCertificate();
    --dialog_count_;
    if (IsRaised()) return SuspendedState(state_);
    // ProcessSsl2RequestCertificate fails the handshake while this is set, so it is cleared before
    // the server can ask for a certificate.
    pending.no_certificate_request = false;
    if (evaluated == 0) {
        // The user decides; the answer goes on with the master key.
        return kSsl2CertificateWarning;
    }
    return ContinueSsl2Handshake(state);
}

// The part of a full handshake that follows acceptance of the server's certificate. The order is
// fixed: the master key leaves unprotected, the keys are derived from it, both directions switch,
// and the finished message is the first one sent under the new keys.
int SslConnection::ContinueSsl2Handshake(int state) {
    const int sent = SendSsl2ClientMasterKey(state);
    if (sent != state) return sent;
    // This must follow the master key message, since that step creates the master secret and the
    // key argument.
    if (!DeriveKeys()) {
        ClearError();
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return kHandshakeFailed;
    }
    TakeSessionReference(CurrentState()->session, PendingState()->session);
    (void)SwitchBothCipherStates(state);
    return SendSsl2ClientFinished(state);
}

// Makes the master secret and sends it under the server's public key. The key object taken from
// the chain belongs to this method and is deleted on the failure path as well.
int SslConnection::SendSsl2ClientMasterKey(int state) {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    SslCertificate* chain = pending.VerifiedChain();
    SslPublicKey* key = chain ? chain->GetPublicKey(0) : nullptr;
    if (!key) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return SuspendedState(state_);
    }
    const std::uint32_t key_bits = key->GetBits();
    Ssl2Message message;
    Ssl2ClientMasterKey* body = message.GetClientMasterKeyBody();
    if (!body) {
        delete key;
        return SuspendedState(state_);
    }
    body->cipher_kind.CopyFrom(pending.chosen_kind);
    session.master_secret.SetWipe(true);
    FillRandomVector(session.master_secret, pending.key_material_length);
    const std::uint32_t length = session.master_secret.Length();
    // An export suite encrypts just the last export_key_length bytes and sends the rest in clear.
    // With 16 bytes of material and an export length of 5, 11 bytes go in clear and 5 encrypted; a
    // full-strength suite has an empty clear part.
    const std::uint32_t secret = pending.export_rsa_limit != 0 ? pending.export_key_length : length;
    SslSecretVector16 encrypted_part;
    // Without this test the unsigned length - secret would wrap round to a huge count.
    if (secret > length) {
        Raise(kSslClassInternal, kSslInternalError);
    } else {
        body->clear_key.Assign(session.master_secret.Data(), length - secret);
        encrypted_part.Assign(session.master_secret.Data() + length - secret, secret);
        key->SetUsePrivateKey(false);
        // The marks are true only of a client that has a newer version enabled; one limited to SSL
        // 2.0 uses ordinary padding.
        if (IsEnabled(SecurityStore::kStoreSsl3) || IsEnabled(SecurityStore::kStoreTls1)) EncryptWithRollbackMarks(*key, encrypted_part, body->encrypted_key);
        else CipherEncryptAll(*key, encrypted_part, body->encrypted_key);
        if (body->encrypted_key.Length() == 0) Raise(kSslClassInternal, kSslInternalError);
    }
    delete key;
    if (IsRaised() || !DescribeSsl2Security(key_bits)) return SuspendedState(state_);
    // A cipher with an initialisation vector needs the same value on both sides, so it goes to the
    // version handler for the key derivation and, in clear, into the message. A cipher without one
    // sends an empty key argument.
    if (pending.iv_length != 0) {
        FillRandomVector(session.key_argument, pending.iv_length);
        pending.VersionHandler()->SetSecret(SslSecretKind::kKeyArgument, session.key_argument);
        body->key_argument.CopyFrom(session.key_argument);
    }
    SendSsl2Message(message);
    return IsRaised() ? SuspendedState(state_) : state;
}

bool SslConnection::DescribeSsl2Security(std::uint32_t server_key_bits) {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    const CipherSuite* suite = session.suite;
    if (!suite) return true;
    const std::uint32_t material = pending.key_material_length;
    const std::uint32_t exported = pending.export_key_length;
    // The strength shown is the secret part of the key: 16 bytes of material with an export length
    // of 5 gives 40 bits, and without an export length 128.
    const std::uint32_t bits = 8 * (exported != 0 && exported < material ? exported : material);
    char head[48];
    std::snprintf(head, sizeof head, "SSL v2.0 %u bit ", bits);
    char middle[32];
    std::snprintf(middle, sizeof middle, " (%u bit ", server_key_bits);
    UniString& text = session.description;
    text.Empty();
    if (text.AppendLatin1(head) < 0 || text.Append(suite->cipher_name) < 0 || text.AppendLatin1(middle) < 0 ||
        text.Append(suite->key_exchange_name) < 0 || text.AppendLatin1("/") < 0 ||
        text.Append(suite->digest_name) < 0 || text.AppendLatin1(")") < 0 ||
        (pending.export_rsa_limit != 0 && text.AppendLatin1("Exportable") < 0)) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    // Levels outside 2 to 9 are left as they are. Within it, a 512-bit server key sets level 1, a
    // 768-bit key turns level 5 into 4, and a 1024-bit key changes nothing.
    if (session.security_level >= 2 && session.security_level <= 9) {
        if (server_key_bits < kWeakKeyBits) session.security_level = 1;
        else if (server_key_bits < kShortKeyBits) --session.security_level;
    }
    return true;
}

// The flush has to stand between the two switches: a queued master key message would otherwise go
// out under keys that the server cannot have yet.
int SslConnection::SwitchBothCipherStates(int state) {
    SwitchCipherState(false);
    // The message before the switch still leaves unprotected.
    FlushAll();
    SwitchCipherState(true);
    return state;
}

int SslConnection::SendSsl2ClientFinished(int state) {
    Ssl2Message message;
    SslOpaqueBody* body = message.GetClientFinishedBody();
    if (!body) return SuspendedState(state_);
    body->Bytes().CopyFrom(connection_id_);
    // ProcessSsl2ServerFinished completes the handshake only when this flag is set.
    connection_flags_ |= kClientFinishedSent;
    SendSsl2Message(message);
    return IsRaised() ? SuspendedState(state_) : state;
}

int SslConnection::ProcessSsl2ServerVerify(Ssl2Message& message, int state) {
    // The server returns the client's challenge under the new keys. A match shows that it could
    // decrypt the master key and so holds the private key of its certificate.
    if (!SslByteVector::Equals(message.GetServerVerifyBody()->Bytes(), challenge_)) {
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return SuspendedState(state_);
    }
    return state;
}

// Finds a certificate for the server in this order: the one kept for the port, the user's choice
// among the candidates, or none, which SendSsl2ClientCertificate reports as an alert.
int SslConnection::ProcessSsl2RequestCertificate(Ssl2Message& message, int state) {
    SslConnectionState& pending = *PendingState();
    if (pending.no_certificate_request) {
        Raise(kSslClassFatal, kSslHandshakeFailure);
        return SuspendedState(state_);
    }
    const SslByteVector& request = message.GetRequestCertificateBody()->Bytes();
    // Copied because the answer may be sent after the user has chosen, when this message no longer
    // exists.
    certificate_request_.CopyFrom(request);
    // The first byte is the authentication type and must be 1. The test also rules out an empty
    // request, on which SendSsl2ClientCertificate relies when it skips that byte.
    if (request.Length() == 0 || request.Data()[0] != 1) {
        Raise(kSslClassFatal, kSslIllegalParameter);
        return SuspendedState(state_);
    }
    // The personal certificates of RSA keys, whatever their authorities.
    SslCertificateRequest wanted;
    // An SSL 2.0 request names no certificate types or authorities, so a fixed request is parsed
    // in its place to use the same search as the newer protocols.
    const unsigned char rsa_only[] = {1, 1, 0, 0};
    std::uint32_t left = sizeof rsa_only;
    (void)wanted.ReadFrom(rsa_only, left);
    auto* exchange = static_cast<RsaKeyExchange*>(pending.KeyExchange());
    ++dialog_count_;
    (void)exchange->CollectClientCertificates(wanted);
    --dialog_count_;
    if (IsRaised()) return SuspendedState(state_);
    ListHead* candidates = exchange->TakeCandidates();
    if (port_info_ && port_info_->HasClientCertificate()) {
        if (ClientCertificateCandidate* kept = port_info_->CopyClientCertificate()) {
            // DeleteAll frees the entries and delete the list itself; both are needed, as the list
            // belongs to this method after TakeCandidates.
            if (candidates) candidates->DeleteAll();
            delete candidates;
            return GiveClientCertificate(kept) ? SendSsl2ClientCertificate(state) : SuspendedState(state_);
        }
    }
    if (candidates && candidates->Count() > 0) {
        // The candidates are given up whether or not the dialog opens, so they are not freed here.
        // A failure that raised nothing goes on without a certificate.
        if (RequestClientCertificate(candidates)) return kSsl2CertificateChoice;
        if (IsRaised()) return SuspendedState(state_);
    } else if (candidates) {
        delete candidates;
    }
    return SendSsl2ClientCertificate(state);
}

bool SslConnection::RequestClientCertificate(ListHead* candidates) {
    auto* choice = NewOrNull<CertificateDialogContext>(kDialogClientCertificate);
    if (!choice) {
        candidates->DeleteAll();
        delete candidates;
        return false;
    }
    choice->SetDialogStore(GlobalSecurityStore());
    // From here the context holds the candidates, which is why the later failure path deletes just
    // the context.
    choice->SetDialogCandidates(candidates);
    choice->server_text = ServerName();
    if (const SslSession* session = PendingState()->session) {
        if (session->suite && session->suite->description.Text())
            choice->cipher_text = session->suite->description.Text();
        choice->version_major = session->version.Major();
        choice->version_minor = session->version.Minor();
    }
    choice->reply_message = MSG_SSL_DIALOG_DONE;
    choice->reply_id = Id();
    // The subscription comes before the dialog is queued, so that a quick answer is not missed.
    if (!GlobalDispatcher || GlobalDispatcher->Subscribe(this, MSG_SSL_DIALOG_DONE, Id()) < 0 ||
        QueueSecurityDialog(choice, false) == 0) {
        delete choice;
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    delete choice_;
    choice_ = choice;
    // This count outlives the method, since the dialog stays open; elsewhere in the handshake it
    // is raised just around a call.
    ++dialog_count_;
    return true;
}

bool SslConnection::TakeClientCertificate(CertificateDialogContext& choice) {
    ClientCertificateCandidate* candidate = choice.TakeChosenCandidate();
    // The entry is kept for the port first, because GiveClientCertificate may delete the
    // candidate. A null candidate, when the user chose none, leaves the port unchanged.
    if (candidate && port_info_) port_info_->SetClientCertificate(candidate->entry);
    return GiveClientCertificate(candidate);
}

// Takes ownership of the candidate: it is deleted here or passed to the key exchange together with
// its key. True means that the handshake may go on, with or without a certificate.
bool SslConnection::GiveClientCertificate(ClientCertificateCandidate* candidate) {
    SecurityStore* store = GlobalSecurityStore();
    if (!candidate || !store) {
        // No certificate: the server hears so.
        delete candidate;
        return true;
    }
    SslErrorPair error;
    ++dialog_count_;
    SslPublicKey* key = store->GetClientKey(candidate, error);
    --dialog_count_;
    if (!key) {
        delete candidate;
        Raise(error.error_class != kSslClassNone ? error.error_class : kSslClassInternal,
              error.error_class != kSslClassNone ? error.code : kSslInternalError);
        return false;
    }
    PendingState()->KeyExchange()->SetClientCertificate(candidate, key);
    if (port_info_ && port_info_->flag_value) ProgressInformation(kProgressReturnRequests, 0, nullptr);
    return true;
}

int SslConnection::SendSsl2ClientCertificate(int state) {
    SslConnectionState& pending = *PendingState();
    SslSession& session = *pending.session;
    SslCipherState* write = pending.WriteState();
    SslPublicKey* signer = write ? write->KeyObject() : nullptr;
    // Without a chain or a private key the server gets a no-certificate warning and the handshake
    // goes on; it is for the server to decide whether that is enough.
    if (session.client_chain.Count() == 0 || !signer) {
        SendAlert(kSslClassWarning, kSslNoCertificate);
        return IsRaised() ? SuspendedState(state_) : state;
    }
    Ssl2Message message;
    Ssl2ClientCertificate* body = message.GetClientCertificateBody();
    if (!body) return SuspendedState(state_);
    body->certificate_type = 1;
    body->certificate.CopyFrom(*session.client_chain.At(0));
    SslVersionHandler& handler = *pending.VersionHandler();
    SslVector16 server_challenge;
    server_challenge.Assign(certificate_request_.Data() + 1, certificate_request_.Length() - 1);
    // The data to sign covers the server's challenge and its certificate, so both must be set
    // before kResponseData is asked for.
    handler.SetSecret(SslSecretKind::kServerChallenge, server_challenge);
    handler.SetSecret(SslSecretKind::kServerCertificate, *session.server_chain.At(0));
    SslVector16 signed_data;
    handler.GetSecret(SslSecretKind::kResponseData, signed_data);
    // The response gets room for the largest signature of this key and is cut to the length really
    // produced after signing.
    body->response.Resize(signer->GetOutputBlockSize());
    std::size_t produced = 0;
    signer->SetUsePrivateKey(true);
    (void)signer->Sign(signed_data.Data(), signed_data.Length(), body->response.Data(), produced,
                       body->response.Length());
    if (signer->IsRaised() || produced == 0) {
        Raise(kSslClassInternal, kSslInternalError);
        return SuspendedState(state_);
    }
    body->response.Resize(static_cast<std::uint32_t>(produced));
    SendSsl2Message(message);
    return IsRaised() ? SuspendedState(state_) : state;
}

int SslConnection::ProcessSsl2ServerFinished(Ssl2Message& message, int state) {
    SslSession* session = PendingState()->session;
    const SslByteVector& id = message.GetServerFinishedBody()->Bytes();
    if (session) {
        if (id.Length() > 32) {
            Raise(kSslClassFatal, kSslIllegalParameter);
            return SuspendedState(state_);
        }
        session->session_id.Assign(id.Data(), id.Length());
        // An empty id means that the server will not resume the session. An id of 1 to 32 bytes
        // makes it resumable, and a longer one has already failed the handshake.
        session->resumable = id.Length() > 0;
    }
    if (!(connection_flags_ & kClientFinishedSent)) return state_;
    // Set only now that the server has finished: from here on the next hello may offer this
    // session's id.
    if (session) session->complete = true;
    connection_flags_ |= kSsl2Established | kHandshakeComplete;
    ProgressInformation(kProgressSecurity, session ? session->security_level : 10,
                        session ? session->description.Text() : nullptr);
    if (ConnectionBase* sink = GetSink()) sink->SetSendProgress(kProgressNone);
    AllowApplicationData();
    // Set before the layers above are told, as they may call back into the connection. The
    // dispatcher would store the new state only after this method returns.
    state_ = kConnected;
    (void)ConnectionBase::ConnectionEstablished();
    (void)ConnectionBase::RequestMoreData();
    return state;
}

int SslConnection::ProcessSsl2Error(Ssl2Message& message, int /*state*/) {
    SslErrorPair pair = message.GetErrorBody()->ToErrorPair();
    // With SSL 2.0 disabled the hello listed no SSL 2.0 kinds, so a server of that version finds
    // no common cipher. The error is changed to name the real cause, the disabled version.
    if (state_ == kHelloSent && !IsEnabled(SecurityStore::kStoreSsl2) && pair.code == kSslV2NoCipher) pair.code = kSslV2Disabled;
    Raise(pair.error_class, pair.code);
    return SuspendedState(state_);
}

int SslConnection::RejectSsl2Message(Ssl2Message& /*message*/, int /*state*/) {
    Raise(kSslClassFatal, kSslUnexpectedMessage);
    return SuspendedState(state_);
}

}  // namespace velka
