/*
 * Owns the parts of one connection state and swaps them as a handshake moves on. Each setter
 * deletes the part it replaces, while the two Take methods give a cipher state away, so it can
 * move into another connection state without being deleted. CreateSslVersionHandler sits on top:
 * it stamps a version on the state and on its cipher states, then picks the handler class for it.
 */
#include "security/protocol/ssl_connection_state.h"

#include "security/certificates/ssl_certificate.h"
#include "security/protocol/ssl2_version_handler.h"
#include "security/protocol/ssl3_version_handler.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/tls1_version_handler.h"

namespace velka {

SslConnectionState::~SslConnectionState() {
    delete key_exchange_;
    delete verified_chain_;
    delete handler_;
    delete read_;
    delete write_;
}

void SslConnectionState::ClearError() {
    SslErrorStatus::ClearError();
    if (handler_) handler_->ClearError();
    if (read_) read_->ClearError();
    if (write_) write_->ClearError();
}

void SslConnectionState::SetVersionHandler(SslVersionHandler* handler) {
    // Setting the part already held must do nothing, or the delete below would free the very
    // object being installed.
    if (handler == handler_) return;
    delete handler_;
    handler_ = handler;
}

void SslConnectionState::SetKeyExchange(SslKeyExchange* handler) {
    if (handler == key_exchange_) return;
    delete key_exchange_;
    key_exchange_ = handler;
    if (key_exchange_) key_exchange_->SetConnectionState(this);
}

void SslConnectionState::SetVerifiedChain(SslCertificate* chain) {
    if (chain == verified_chain_) return;
    delete verified_chain_;
    verified_chain_ = chain;
}

void SslConnectionState::SetReadState(SslCipherState* state) {
    if (state == read_) return;
    delete read_;
    read_ = state;
    if (read_) read_->SetParent(this);
}

void SslConnectionState::SetWriteState(SslCipherState* state) {
    if (state == write_) return;
    delete write_;
    write_ = state;
    if (write_) write_->SetParent(this);
}

SslCipherState* SslConnectionState::TakeReadState() {
    SslCipherState* state = read_;
    // Emptying the slot keeps the destructor and the next SetReadState from deleting what the
    // caller now owns.
    read_ = nullptr;
    return state;
}

SslCipherState* SslConnectionState::TakeWriteState() {
    SslCipherState* state = write_;
    write_ = nullptr;
    return state;
}

void CreateSslVersionHandler(SslErrorStatus& connection, SslConnectionState& state,
                             const SslProtocolVersion& version) {
    state.NegotiatedVersion() = version;
    if (state.ReadState()) state.ReadState()->Version() = version;
    if (state.WriteState()) state.WriteState()->Version() = version;
    // The old handler goes before the version is judged, so a refused version or a failed
    // allocation leaves the state with no handler, though the new version is already recorded in
    // it.
    state.SetVersionHandler(nullptr);
    SslVersionHandler* handler = nullptr;
    if (version.Major() < 3) {
        handler = NewOrNull<Ssl2VersionHandler>();
    } else if (version == SslProtocolVersion(3, 0)) {
        handler = NewOrNull<Ssl3VersionHandler>();
    } else if (version == SslProtocolVersion(3, 1)) {
        handler = NewOrNull<Tls1VersionHandler>();
    } else {
        connection.Raise(kSslClassFatal, kSslHandshakeFailure);
        return;
    }
    if (!handler) {
        connection.Raise(kSslClassInternal, kSslOutOfMemory);
        return;
    }
    handler->SetParent(&connection);
    state.SetVersionHandler(handler);
}

}  // namespace velka
