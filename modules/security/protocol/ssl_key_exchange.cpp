/*
 * Runs the client's side of the RSA and null key exchanges. ProcessServerMessage takes the
 * server's handshake messages one at a time and enforces their order: it verifies the server's
 * chain, takes the key from it or from a signed ServerKeyExchange, and gathers client certificates
 * on request. After ServerHelloDone, repeated calls of NextClientMessage produce the answers. The
 * two halves share progress flags and the connection state, whose read cipher state can hold the
 * certificate's key and whose write cipher state holds the client's signing key. The connection
 * state must be set first, because the session is reached through it.
 */
#include "security/protocol/ssl_key_exchange.h"

#include <cstdio>

#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_premaster_secret.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_record_list.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "security/objects/ssl_signature.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_port_info.h"
#include "security/protocol/ssl_session.h"
#include "security/protocol/ssl_version_handler.h"
#include "security/setup/cipher_suite.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/security_store.h"

namespace velka {

namespace {

// Server keys below these sizes lower the session's security level.
constexpr std::uint32_t kWeakKeyBits = 646;
constexpr std::uint32_t kShortKeyBits = 838;

// One list serves every caller that has no session, so they get a valid pointer instead of null;
// anything written into it would show up for all of them.
SslVector24List& SharedEmptyList() {
    static SslVector24List list;
    return list;
}

// The state's store entry certificate, made on first need; null after
// copying its error into the alert.
SslCertificate* EntryCertificate(CertificateListEntry& entry, SslAlert* alert) {
    SslCertificate* certificate = entry.Certificate();
    if (!certificate) {
        if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
        return nullptr;
    }
    // A certificate object can exist and still carry an error from its making, so both are checked
    // before it is handed out. The callers here never delete the result.
    SslErrorPair pair;
    if (certificate->GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return nullptr;
    }
    return certificate;
}

}  // namespace

SslKeyExchange::~SslKeyExchange() {
    Release();
}

void SslKeyExchange::Release() {
    if (candidates_) {
        // The candidates are deleted before the list head, since deleting the head comes last and
        // nothing else here points to them.
        candidates_->DeleteAll();
        delete candidates_;
        candidates_ = nullptr;
    }
    problems_.reset();
    problem_count_ = 0;
    state_ = nullptr;
}

// The pointer leads into the session itself, so it must not be used after the session is gone.
SslVector24List* SslKeyExchange::GetServerChainList() {
    if (!state_ || !state_->session) return &SharedEmptyList();
    return &state_->session->server_chain;
}

SslVector24List* SslKeyExchange::GetClientChainList() {
    if (!state_ || !state_->session) return &SharedEmptyList();
    return &state_->session->client_chain;
}

// The caller owns the list from here on. With the member cleared, a later CertificateRequest makes
// a fresh list instead of emptying the one handed out.
ListHead* SslKeyExchange::TakeCandidates() {
    ListHead* candidates = candidates_;
    candidates_ = nullptr;
    return candidates;
}

// Takes ownership of both arguments on every path. The private key moves to the write state, where
// FillCertificateVerify finds it for signing, and the certificates are copied into the session,
// where CertificateMessage reads them. With no candidate the session's client chain stays as it
// was.
void SslKeyExchange::SetClientCertificate(ClientCertificateCandidate* candidate, SslPublicKey* private_key) {
    if (!candidate) {
        delete private_key;
        return;
    }
    if (state_ && state_->WriteState()) state_->WriteState()->SetKeyObject(private_key);
    else delete private_key;
    if (state_ && state_->session && candidate->entry) {
        SslVector24List& chain = state_->session->client_chain;
        // The client's own certificate goes first and its issuers follow: a candidate with two
        // chain entries gives a count of 3, with the entry in slot 0 and the issuers in slots 1
        // and 2. The count is read back because the resize can fail, and At must not go past what
        // was made.
        chain.SetCount(static_cast<std::uint32_t>(1 + candidate->chain.size()));
        if (chain.Count() == 1 + candidate->chain.size()) {
            chain.At(0)->CopyFrom(candidate->entry->certificate);
            for (std::size_t i = 0; i < candidate->chain.size(); ++i)
                chain.At(static_cast<std::uint32_t>(i + 1))->CopyFrom(candidate->chain[i]->certificate);
        }
    }
    delete candidate;
}

// Signs with the key SetClientCertificate put in the write state, over the handshake hashes the
// version handler supplies. An error raised in the body is copied to this object, because
// NextClientMessage looks only here to decide whether to drop the message.
void SslKeyExchange::FillCertificateVerify(SslSignature& body) {
    SslVersionHandler* handler = state_ ? state_->VersionHandler() : nullptr;
    SslCipherState* write = state_ ? state_->WriteState() : nullptr;
    if (!handler || !write) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    unsigned char md5[16];
    unsigned char sha1[20];
    handler->GetVerifyHashes(md5, sha1);
    body.SetKind(state_->signature_kind);
    body.SetKey(write->KeyObject());
    body.SetTemplates(&write->Md5Template().Algorithm(), &write->Sha1Template().Algorithm());
    body.SetHashes(md5, sha1);
    if (body.IsRaised()) RaiseFrom(body);
}

RsaKeyExchange::RsaKeyExchange() {
    premaster_.SetParent(this);
}

RsaKeyExchange::~RsaKeyExchange() {
    delete server_key_;
}

SslKeyExchange* RsaKeyExchange::CreateNew() const {
    return NewOrNull<RsaKeyExchange>();
}

SslKeyExchange* ExportRsaKeyExchange::CreateNew() const {
    return NewOrNull<ExportRsaKeyExchange>();
}

void RsaKeyExchange::SetServerKey(SslPublicKey* key) {
    if (key == server_key_) return;
    delete server_key_;
    server_key_ = key;
    if (server_key_) server_key_->SetParent(this);
}

// With finish set the exchange is over: later server messages are refused and NextClientMessage
// returns null. A message that merely comes out of order is reported without setting that mark.
KeyExchangeStep RsaKeyExchange::Fail(int error_class, int code, bool finish) {
    Raise(error_class, code);
    if (finish) finished_ = true;
    return KeyExchangeStep::kFailed;
}

// Accepts one Certificate, then at most one ServerKeyExchange and any CertificateRequest, then
// ServerHelloDone, after which everything is refused. Whatever needs the server's key or chain is
// refused until the Certificate has been seen.
KeyExchangeStep RsaKeyExchange::ProcessServerMessage(SslHandshakeMessage& message) {
    if (finished_ || server_hello_done_seen_) return Fail(kSslClassFatal, kSslUnexpectedMessage, false);
    switch (message.GetType()) {
        case SslHandshakeType::kCertificate: {
            if (certificate_seen_) return Fail(kSslClassFatal, kSslUnexpectedMessage, false);
            certificate_seen_ = true;
            auto* list = static_cast<SslVector24List*>(message.Body());
            if (!list || !state_ || !state_->session) return Fail(kSslClassInternal, kSslOutOfMemory, true);
            state_->session->server_chain.CopyFrom(*list);
            SslAlert alert;
            if (!VerifyServerChain(&alert)) {
                const SslErrorPair pair = alert.AlertPair();
                // Verification can fail without filling the alert; an internal error then stands
                // in, so that a failure never goes out with an empty error class.
                return Fail(pair.error_class ? pair.error_class : kSslClassInternal,
                            pair.error_class ? pair.code : kSslInternalError, true);
            }
            // TakeServerKey raises its own error, so only the finished mark is set here; going
            // through Fail would need a code to raise a second time.
            if (!TakeServerKey()) {
                finished_ = true;
                return KeyExchangeStep::kFailed;
            }
            // Verification can succeed and still leave the expiry code in the alert, which is
            // passed on as a step of its own instead of a failure.
            return alert.AlertPair().code == kSslCertificateExpired ? KeyExchangeStep::kChainExpired
                                                                     : KeyExchangeStep::kChainChecked;
        }
        case SslHandshakeType::kServerKeyExchange: {
            if (!certificate_seen_ || server_key_exchange_seen_)
                return Fail(kSslClassFatal, kSslUnexpectedMessage, false);
            server_key_exchange_seen_ = true;
            auto* body = static_cast<SslServerKeyExchange*>(message.Body());
            SslAlert alert;
            if (!body || !CheckServerKeyExchange(*body, &alert)) {
                const SslErrorPair pair = alert.AlertPair();
                return Fail(pair.error_class ? pair.error_class : kSslClassInternal,
                            pair.error_class ? pair.code : kSslInternalError, true);
            }
            // The order matters: the key in the body may be used only once its signature has been
            // checked, since this call writes it into server_key_.
            if (!UseServerKeyExchangeKey(*body)) {
                finished_ = true;
                return KeyExchangeStep::kFailed;
            }
            return KeyExchangeStep::kContinue;
        }
        case SslHandshakeType::kCertificateRequest: {
            if (!certificate_seen_) return Fail(kSslClassFatal, kSslUnexpectedMessage, false);
            auto* request = static_cast<SslCertificateRequest*>(message.Body());
            const std::uint32_t found = request ? CollectClientCertificates(*request) : 0;
            // Finding no certificate is not a failure by itself. The step is marked open again,
            // and CertificateMessage later decides how to answer with an empty chain.
            certificate_request_seen_ = true;
            certificate_step_done_ = false;
            if (found > 0) return KeyExchangeStep::kCandidates;
            return IsRaised() ? KeyExchangeStep::kFailed : KeyExchangeStep::kContinue;
        }
        case SslHandshakeType::kServerHelloDone: {
            if (temporary_key_needed_ && !server_key_exchange_seen_) {
                // No temporary key came: the certificate's key stands.
                SslCipherState* read = state_ ? state_->ReadState() : nullptr;
                if (!read) return Fail(kSslClassInternal, kSslInternalError, true);
                // Moves the certificate's key out of the read state, where TakeServerKey parked
                // it, and replaces the blank key that was waiting for a temporary one.
                SetServerKey(read->TakeKeyObject());
                temporary_key_needed_ = false;
            }
            if (!certificate_seen_) return Fail(kSslClassFatal, kSslHandshakeFailure, true);
            server_hello_done_seen_ = true;
            return KeyExchangeStep::kServerDone;
        }
        default:
            return KeyExchangeStep::kContinue;
    }
}

// Builds a certificate object from the session's list, repairs expired issuers from the store,
// verifies the path, then looks up who issued the top and which certificates the store trusts or
// distrusts. The result is the return value together with the alert, which may hold a warning even
// on success; the findings for single certificates go to problems_.
bool RsaKeyExchange::VerifyServerChain(SslAlert* alert) {
    if (!state_ || !state_->session || !state_->certificate_kind) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    state_->SetVerifiedChain(nullptr);
    SslCertificate* chain = state_->certificate_kind->CreateNew();
    if (!chain) {
        if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    // The state owns the chain from this point, so the early returns below need not delete it.
    state_->SetVerifiedChain(chain);
    const SslVector24List& server_chain = state_->session->server_chain;
    chain->SetCertificateList(server_chain);
    SslErrorPair pair;
    if (chain->GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    // A certificate already accepted for this server ends the check here, before the store is
    // loaded, so problems_ and details_ are not filled on this path.
    if (server_chain.Count() > 0 &&
        IsAcceptedServerCertificate(state_->session->server,
                                    *const_cast<SslVector24List&>(server_chain).At(0)))
        return true;

    if (!EnsureSecurityStore() || !GlobalSecurityStore()) {
        if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    SecurityStore& store = *GlobalSecurityStore();
    const int loaded = store.Load(kLoadAuthorities);
    if (loaded < 0) {
        RaiseFromStatus(loaded);
        if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
        return false;
    }

    // An expired intermediate the store holds in a valid form is replaced.
    for (std::uint32_t i = 1; i < chain->GetCount(); ++i) {
        // The loop starts at 1, so the server's own certificate is never swapped; it covers only
        // the issuers above it.
        if (chain->GetValidityState(i) == CertificateValidity::kValid) continue;
        SslVector16 subject;
        chain->GetSubjectName(i, subject);
        CertificateListEntry* authority = store.FindAuthorityBySubject(subject, nullptr);
        if (!authority) continue;
        SslCertificate stored;
        stored.SetCertificate(authority->certificate);
        SslVector16 stored_hash;
        SslVector16 chain_hash;
        SslVector16 stored_subject;
        stored.GetPublicKeyHash(0, stored_hash);
        chain->GetPublicKeyHash(i, chain_hash);
        stored.GetSubjectName(0, stored_subject);
        // The stored certificate must carry the same public key and the same subject. With an
        // equal key, the signatures on the certificate below still check out after the swap.
        if (!stored.IsRaised() && stored.GetValidityState(0) == CertificateValidity::kValid &&
            SslByteVector::Equals(stored_hash, chain_hash) && SslByteVector::Equals(stored_subject, subject))
            chain->ReplaceCertificate(i, authority->certificate);
    }

    if (!chain->Verify(CertificatePurpose::kSslServer, alert)) return false;

    // Several authorities can share one subject name, so a name match is only a candidate. Passing
    // the previous entry back resumes the search after it, until one is confirmed as the issuer of
    // the top certificate.
    SslVector16 top_issuer;
    chain->GetTopIssuerName(top_issuer);
    CertificateListEntry* found = nullptr;
    for (CertificateListEntry* entry = store.FindAuthorityBySubject(top_issuer, nullptr); entry;
         entry = store.FindAuthorityBySubject(top_issuer, entry)) {
        if (chain->IsIssuedByTop(entry->certificate, nullptr)) {
            found = entry;
            break;
        }
    }
    problems_ = chain->GetStatusArray(problem_count_);
    if (!problems_ || problem_count_ == 0) {
        if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    CertificateStatusEntry& last = problems_[problem_count_ - 1];
    if (found) {
        SslCertificate* authority = EntryCertificate(*found, alert);
        if (!authority || !authority->FillDetails(0, details_)) {
            if (alert && authority) alert->Set(kSslClassInternal, kSslOutOfMemory);
            return false;
        }
        if (found->user_flag_2) {
            if (alert) alert->Set(kSslClassFatal, kSslAccessDenied);
            const std::uint32_t index = problem_count_ - 1;
            // If the chain's last certificate is self-issued, the mark goes to the one below it.
            // With three status entries and a self-issued third certificate, index is 2 and entry
            // 1 gets the flag; otherwise entry 2 does.
            const bool before = index > 0 && index < chain->GetCount() && chain->IsSelfIssued(index);
            problems_[before ? index - 1 : index].flags |= kDistrustedAuthority;
            return false;
        }
        if (found->user_flag_1) last.flags |= kTrustedAuthority;
    } else {
        if (alert) alert->Set(kSslClassWarning, kSslUnknownCa);
        // An empty chain gives index 0, because count minus one would wrap around to a huge
        // unsigned value. An unknown issuer is only a warning here: the check goes on and the flag
        // below records it.
        const std::uint32_t index = chain->GetCount() ? chain->GetCount() - 1 : 0;
        if (!chain->FillDetails(index, details_)) {
            if (alert) alert->Set(kSslClassInternal, kSslOutOfMemory);
            return false;
        }
        if (index < problem_count_)
            problems_[index].flags |= chain->IsSelfIssued(index) ? kUnknownSelfIssued : kUnknownIssuer;
    }

    // The server's certificates that the store holds as trusted or
    // distrusted authorities.
    for (std::uint32_t n = server_chain.Count(); n-- > 0;) {
        // The server may send more certificates than there are status entries; those beyond the
        // array have no place for a flag and are passed over.
        if (n >= problem_count_) continue;
        SslVector16 subject;
        SslVector16 hash;
        chain->GetSubjectName(n, subject);
        chain->GetPublicKeyHash(n, hash);
        // The chain may hold the warning of its verification: what failed
        // here is told by what came out.
        if (subject.Length() == 0 || hash.Length() == 0) {
            if (alert) alert->Set(kSslClassInternal, kSslInternalError);
            return false;
        }
        for (CertificateListEntry* entry = store.FindAuthorityBySubject(subject, nullptr); entry;
             entry = store.FindAuthorityBySubject(subject, entry)) {
            SslCertificate* authority = EntryCertificate(*entry, alert);
            if (!authority) return false;
            SslVector16 authority_hash;
            authority->GetPublicKeyHash(0, authority_hash);
            // Names alone do not identify an authority, so the public key must match too. The
            // first entry with the same key settles the matter and ends the search.
            if (!SslByteVector::Equals(authority_hash, hash)) continue;
            if (entry->user_flag_2) problems_[n].flags |= kDistrustedAuthority;
            else if (entry->user_flag_1) problems_[n].flags |= kTrustedAuthority;
            break;
        }
    }
    for (std::uint32_t i = 0; i < problem_count_; ++i) {
        // Distrust found in the loop above refuses the chain only where the same entry is not also
        // marked trusted, which can happen to the last entry when its issuer was marked trusted
        // earlier.
        if ((problems_[i].flags & kDistrustedAuthority) && !(problems_[i].flags & kTrustedAuthority)) {
            if (alert) alert->Set(kSslClassFatal, kSslAccessDenied);
            return false;
        }
    }
    return true;
}

// Takes the public key of the server's own certificate, at index 0, and decides by its size
// whether a temporary key must come in a ServerKeyExchange. Both key slots are emptied first, so a
// failure leaves no key of an earlier certificate behind.
bool RsaKeyExchange::TakeServerKey() {
    SslCipherState* read = state_ ? state_->ReadState() : nullptr;
    if (!read) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    read->SetKeyObject(nullptr);
    SetServerKey(nullptr);
    SslCertificate* chain = state_->VerifiedChain();
    if (!chain) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    SslPublicKey* key = chain->GetPublicKey(0);
    if (!key) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    if (key->GetKind() != SslCipherKind::kRsa) {
        delete key;
        Raise(kSslClassFatal, kSslIllegalParameter);
        return false;
    }
    state_->signature_kind = 1;
    temporary_key_needed_ = NeedsTemporaryKey(key->GetBits());
    if (temporary_key_needed_) {
        // The certificate's key is parked in the read state, where CheckServerKeyExchange uses it
        // to verify the signature, while server_key_ becomes a blank key of the same kind for the
        // temporary values to fill. The parked key must stay alive, as it is used again on the
        // next line.
        read->SetKeyObject(key);
        SetServerKey(key->CreateNew());
    } else {
        SetServerKey(key);
    }
    if (!server_key_) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    return true;
}

bool RsaKeyExchange::CheckServerKeyExchange(SslServerKeyExchange& body, SslAlert* alert) {
    SslCipherState* read = state_ ? state_->ReadState() : nullptr;
    if (!read) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    // The signature is always checked with the certificate's key. That key sits in the read state
    // while a temporary one is awaited, and otherwise it is server_key_ itself. Both randoms go
    // into the check, which ties the signed parameters to this handshake.
    SslPublicKey* verification = temporary_key_needed_ ? read->KeyObject() : server_key_;
    body.SetVerification(verification, &read->Md5Template().Algorithm(), &read->Sha1Template().Algorithm());
    return body.VerifySignature(state_->client_random, state_->server_random, alert);
}

bool RsaKeyExchange::UseServerKeyExchangeKey(SslServerKeyExchange& body) {
    if (!server_key_) {
        Raise(kSslClassInternal, kSslInternalError);
        return false;
    }
    if (body.RsaParams()) {
        SslRsaParams params;
        body.CopyRsaParams(params);
        server_key_->SetPublicComponent(0, params.Modulus());
        server_key_->SetPublicComponent(1, params.Exponent());
    }
    // The key will encrypt the premaster secret, so its public half is selected. The error test
    // after it also catches a component that failed to set above.
    server_key_->SetUsePrivateKey(false);
    if (server_key_->IsRaised()) {
        RaiseFrom(*server_key_);
        return false;
    }
    return true;
}

// Fills candidates_ with the store's personal certificates that fit the request and returns how
// many there are. A store that is missing or fails to load gives 0 without raising an error, so
// the handshake goes on as if there were no certificate.
std::uint32_t RsaKeyExchange::CollectClientCertificates(SslCertificateRequest& request) {
    if (!EnsureSecurityStore() || !GlobalSecurityStore()) return 0;
    SecurityStore& store = *GlobalSecurityStore();
    if (store.Load(kLoadPersonal | kLoadAuthorities) < 0) return 0;
    if (!candidates_) {
        candidates_ = NewOrNull<ListHead>();
        if (!candidates_) {
            Raise(kSslClassInternal, kSslOutOfMemory);
            return 0;
        }
    } else {
        candidates_->DeleteAll();
    }
    for (int index = 0;; ++index) {
        CertificateListEntry* entry = store.GetEntry(true, index);
        if (!entry) break;
        bool wanted = false;
        for (std::uint32_t i = 0; i < request.TypeCount(); ++i)
            wanted = wanted || request.GetType(i) == static_cast<int>(entry->key_type);
        // The entry's key type must be among those the server listed, so a request that lists no
        // types yields no candidates.
        if (!wanted) continue;
        auto* candidate = NewOrNull<ClientCertificateCandidate>();
        if (!candidate) break;
        SslAlert alert;
        const int answer = AssembleClientChain(*candidate, *entry, request.Authorities(), &alert);
        // One bad certificate does not end the search: its error is raised and the next entry is
        // tried. ProcessServerMessage turns that error into a failure only when no candidate was
        // found.
        if (alert.AlertPair().error_class != kSslClassNone) {
            RaiseFromAlert(alert);
            delete candidate;
            continue;
        }
        if (answer < 0 || !candidate->entry || !candidate->entry->Certificate()) {
            delete candidate;
            continue;
        }
        candidate->AppendTo(candidates_);
    }
    return static_cast<std::uint32_t>(candidates_->Count());
}

// Follows issuer names upward through the store, appending each authority to the candidate's
// chain. Returns -1 when a certificate cannot be used, 0 when the request names authorities but
// the store has no issuer, 2 when a self-issued certificate was reached, and 1 otherwise. The
// chain holds pointers to store entries, so those must outlive the candidate.
int AssembleClientChain(ClientCertificateCandidate& candidate, CertificateListEntry& entry,
                        const SslVector16List& authorities, SslAlert* alert) {
    SecurityStore* store = GlobalSecurityStore();
    CertificateListEntry* personal = store ? store->FindPersonalByKeyId(entry.key_identifier) : nullptr;
    if (!personal || personal->certificate.Length() == 0) return -1;
    candidate.entry = personal;
    candidate.chain.clear();
    SslCertificate* current = EntryCertificate(*personal, alert);
    if (!current) return -1;
    bool issuer_found = false;
    bool root_reached = false;
    // A chain is never longer than the authorities the store holds.
    for (int guard = 0; guard < 64; ++guard) {
        SslVector16 issuer;
        current->GetIssuerName(0, issuer);
        CertificateListEntry* authority = store->FindAuthorityBySubject(issuer, nullptr);
        if (!authority) break;
        issuer_found = true;
        SslCertificate* next = EntryCertificate(*authority, alert);
        if (!next) return -1;
        candidate.chain.push_back(authority);
        if (next->IsSelfIssued(0)) {
            root_reached = true;
            break;
        }
        // Two authorities that name each other as issuer would keep this climb going without end;
        // the limit of 64 rounds stops it, and the answer is then 1, not 2.
        current = next;
    }
    if (authorities.Count() > 0 && !issuer_found) return 0;
    return root_reached ? 2 : 1;
}

SslHandshakeMessage* RsaKeyExchange::NewMessage() {
    auto* message = NewOrNull<SslHandshakeMessage>();
    if (!message) Raise(kSslClassInternal, kSslOutOfMemory);
    return message;
}

// When null comes back, stop is true, so NextClientMessage ends its turn instead of going on to
// the key exchange message within the same call.
SslHandshakeMessage* RsaKeyExchange::CertificateMessage(bool& stop) {
    stop = false;
    if (!state_ || !state_->session) {
        stop = true;
        return nullptr;
    }
    SslSession& session = *state_->session;
    if (session.client_chain.Count() == 0) {
        certificate_verify_needed_ = false;
        SslCipherState* write = state_->WriteState();
        const bool tls = write && write->Version().Number() > 0x0300;
        // TLS may answer a request with an empty certificate list, if the session permits it.
        // Otherwise a no-certificate warning is raised and the step is marked done, so the next
        // call of NextClientMessage moves on to the key exchange.
        if (tls && session.empty_certificate_permission) {
            session.empty_certificate_mark = true;
        } else {
            session.empty_certificate_mark = false;
            Raise(kSslClassWarning, kSslNoCertificate);
            certificate_step_done_ = true;
            stop = true;
            return nullptr;
        }
    } else {
        // An error left over from collecting certificates would make NextClientMessage drop the
        // CertificateVerify later, since it tests IsRaised after filling it.
        ClearError();
    }
    SslHandshakeMessage* message = NewMessage();
    if (!message) {
        stop = true;
        return nullptr;
    }
    SslVector24List* body = message->GetCertificateBody();
    if (body) body->CopyFrom(session.client_chain);
    certificate_step_done_ = true;
    // Only a client that sent a certificate has to prove it holds the key, so an empty chain
    // counts as already answered.
    certificate_verify_needed_ = session.client_chain.Count() != 0;
    certificate_verify_produced_ = session.client_chain.Count() == 0;
    return message;
}

SslHandshakeMessage* RsaKeyExchange::ClientKeyExchangeMessage() {
    SslHandshakeMessage* message = NewMessage();
    if (!message) return nullptr;
    SslOpaqueBody* body = message->GetClientKeyExchangeBody();
    SslCipherState* write = state_ ? state_->WriteState() : nullptr;
    if (!body || !write || !server_key_) {
        delete message;
        Raise(kSslClassInternal, kSslInternalError);
        return nullptr;
    }
    {
        // The secret carries the version the client offered, not the one negotiated, which lets
        // the server notice that the version was forced down. The inner scope ends the temporary
        // object as soon as its bytes are copied.
        SslPremasterSecret secret(state_->offered_version);
        premaster_.Resize(SslPremasterSecret::kSize);
        if (premaster_.Length() == SslPremasterSecret::kSize) (void)secret.WriteTo(premaster_.Data());
    }
    server_key_->ClearError();
    server_key_->SetUsePrivateKey(false);
    SslVector16 encrypted;
    CipherEncryptAll(*server_key_, premaster_, encrypted);
    // An empty result is how a failed encryption shows, and the length test catches a premaster
    // buffer that could not be resized.
    if (encrypted.Length() == 0 || premaster_.Length() != SslPremasterSecret::kSize) {
        delete message;
        Raise(kSslClassInternal, kSslInternalError);
        return nullptr;
    }
    // For a 1024-bit RSA key the encrypted secret is 128 bytes: the body is then 128 bytes in SSL
    // 3.0 and 130 in TLS 1.0.
    SslByteVector& bytes = body->Bytes();
    if (write->Version().Number() > 0x0300) {
        // TLS 1.0 puts the length before the encrypted secret.
        bytes.Resize(2 + encrypted.Length());
        if (bytes.Length() == 2 + encrypted.Length()) {
            (void)encrypted.WritePrefix(bytes.Data());
            (void)bytes.WriteAt(2, encrypted.Data(), encrypted.Length());
        }
    } else {
        bytes.CopyFrom(encrypted);
    }
    // This runs before the flags are set, so a failure leaves the message unproduced.
    if (!DescribeSecurity()) {
        delete message;
        return nullptr;
    }
    client_key_exchange_produced_ = true;
    key_exchange_done_ = true;
    return message;
}

// Appends a readable summary to the session's description and lowers the security level for short
// server keys. Without a session, suite or write state there is nothing to describe, and that
// counts as success. Each call adds the text again, so it should run once per exchange.
bool RsaKeyExchange::DescribeSecurity() {
    SslSession* session = state_ ? state_->session : nullptr;
    SslCipherState* write = state_ ? state_->WriteState() : nullptr;
    if (!session || !session->suite || !write) return true;
    const CipherSuite& suite = *session->suite;
    const bool tls = write->Version().Number() > 0x0300;
    const std::uint32_t export_length = suite.export_key_length;
    const std::uint32_t key_length = suite.key_length;
    // The shorter of the two lengths is the real strength: an export length of 5 with a key length
    // of 16 gives 5 bytes, shown as 40 bits.
    const std::uint32_t width = export_length != 0 && export_length < key_length ? export_length : key_length;
    std::uint32_t factor = 8;
    if (!(export_length != 0 && export_length >= key_length)) {
        const SslCipherKind kind = suite.cipher ? suite.cipher->GetKind() : SslCipherKind::kNone;
        // DES keys spend one bit of each byte on parity, so 8 bytes count as 56 bits and 24 bytes
        // of triple DES as 168.
        factor = kind == SslCipherKind::kDes || kind == SslCipherKind::kTripleDes ? 7 : 8;
    }
    const std::uint32_t key_bits = server_key_ ? server_key_->GetBits() : 0;
    // TLS 1.0 is version 3.1 on the wire; SSL 3.0 shows as it stands.
    const int major = write->Version().Major() - (tls ? 2 : 0);
    const int minor = write->Version().Minor() - (tls ? 1 : 0);
    char head[64];
    std::snprintf(head, sizeof head, "%s v%d.%d %u bit ", tls ? "TLS" : "SSL", major, minor, width * factor);
    char middle[32];
    std::snprintf(middle, sizeof middle, " (%u bit ", key_bits);
    UniString& text = session->description;
    if (text.AppendLatin1(head) < 0 || text.Append(suite.cipher_name) < 0 || text.AppendLatin1(middle) < 0 ||
        text.Append(suite.key_exchange_name) < 0 || text.AppendLatin1("/") < 0 ||
        text.Append(suite.digest_name) < 0 || text.AppendLatin1(")") < 0 ||
        (export_length != 0 && text.AppendLatin1("Exportable") < 0)) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    // Only levels 2 to 9 are adjusted. At level 5, a 512-bit key drops it to 1, a 768-bit key to
    // 4, and a 1024-bit key leaves it alone. The size is that of the key in use, so a temporary
    // key is the one that counts.
    if (session->security_level >= 2 && session->security_level <= 9) {
        if (key_bits < kWeakKeyBits) session->security_level = 1;
        else if (key_bits < kShortKeyBits) --session->security_level;
    }
    return true;
}

// Gives at most one message per call, in the order Certificate, ClientKeyExchange,
// CertificateVerify; the caller owns it. Null can mean that the server is not done, that a step
// failed or warned, or that all is sent, so the caller must look at the error and the flags as
// well.
SslHandshakeMessage* RsaKeyExchange::NextClientMessage() {
    if (!server_hello_done_seen_ || finished_) return nullptr;
    if (certificate_request_seen_ && !certificate_step_done_) {
        bool stop = false;
        SslHandshakeMessage* message = CertificateMessage(stop);
        if (message || stop) return message;
    }
    if (!client_key_exchange_produced_) return ClientKeyExchangeMessage();
    // The mark set with the ClientKeyExchange lasts only until the next call, so a caller that
    // acts on it must do so in between.
    key_exchange_done_ = false;
    if (certificate_verify_needed_ && !certificate_verify_produced_) {
        SslHandshakeMessage* message = NewMessage();
        if (!message) return nullptr;
        SslSignature* body = message->GetCertificateVerifyBody();
        if (body) FillCertificateVerify(*body);
        if (!body || IsRaised()) {
            delete message;
            finished_ = true;
            return nullptr;
        }
        certificate_verify_produced_ = true;
        return message;
    }
    // Nothing is left to send: the change of cipher may follow, and the finished mark makes
    // further calls return null.
    change_cipher_spec_due_ = true;
    finished_ = true;
    return nullptr;
}

SslKeyExchange* NullKeyExchange::CreateNew() const {
    return NewOrNull<NullKeyExchange>();
}

// With no keys to agree on, ServerHelloDone is the only message accepted, and only until
// NextClientMessage has marked the exchange finished.
KeyExchangeStep NullKeyExchange::ProcessServerMessage(SslHandshakeMessage& message) {
    if (finished_ || message.GetType() != SslHandshakeType::kServerHelloDone) {
        Raise(kSslClassFatal, kSslUnexpectedMessage);
        return KeyExchangeStep::kFailed;
    }
    server_hello_done_seen_ = true;
    return KeyExchangeStep::kServerDone;
}

SslHandshakeMessage* NullKeyExchange::NextClientMessage() {
    if (server_hello_done_seen_ && !finished_) finished_ = true;
    return nullptr;
}

// The prototypes are shared and live until the program ends, so callers must not delete them but
// call CreateNew for an object of their own. Kinds 2 and 3 share one prototype, and an unknown
// kind gives null, which the caller must check.
const SslKeyExchange* KeyExchangePrototype(int kind) {
    static const NullKeyExchange kNull;
    static const ExportRsaKeyExchange kExportRsa;
    static const RsaKeyExchange kRsa;
    switch (kind) {
        case 0:
            return &kNull;
        case 1:
            return &kExportRsa;
        case 2:
        case 3:
            return &kRsa;
        default:
            return nullptr;
    }
}

}  // namespace velka
