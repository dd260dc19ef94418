#pragma once

#include <cstdint>

#include "security/objects/ssl_error_status.h"
#include "security/protocol/ssl_protocol_version.h"

namespace velka {

class SslCipherState;
class SslVersionHandler;

// One state of a secure connection: the current one, whose protection the
// records read and written now use, or the pending one a handshake
// negotiates. It owns its version handler and the cipher state of each
// direction (with the version its records carry); the handshake keeps the
// rest of what it negotiates beside it.
class SslConnectionState : public SslErrorStatus {
public:
    SslConnectionState() = default;
    ~SslConnectionState() override;
    SslConnectionState(const SslConnectionState&) = delete;
    SslConnectionState& operator=(const SslConnectionState&) = delete;

    void ClearError() override;

    // Each takes ownership (null: none), deletes what it held and becomes
    // the parent of the new part's errors.
    void SetVersionHandler(SslVersionHandler* handler);
    void SetReadState(SslCipherState* state);
    void SetWriteState(SslCipherState* state);
    // Hand a direction's cipher state out; the state forgets it.
    [[nodiscard]] SslCipherState* TakeReadState();
    [[nodiscard]] SslCipherState* TakeWriteState();

    [[nodiscard]] SslVersionHandler* VersionHandler() const { return handler_; }
    [[nodiscard]] SslCipherState* ReadState() const { return read_; }
    [[nodiscard]] SslCipherState* WriteState() const { return write_; }
    // The version negotiated (3.1 until a handler is installed).
    [[nodiscard]] SslProtocolVersion& NegotiatedVersion() { return negotiated_; }

private:
    SslVersionHandler* handler_ = nullptr;
    SslCipherState* read_ = nullptr;
    SslCipherState* write_ = nullptr;
    SslProtocolVersion negotiated_;
};

// Installs the handler of the version in the state: the version becomes the
// negotiated one and that of both directions, and the old handler goes.
// Major 3, minor 0 gives SSL 3.0, minor 1 TLS 1.0; SSL 2.0 records have no
// handler in this program yet and any other version is refused; both raise
// (2, 40) on the connection. The handler's errors go to the connection.
void CreateSslVersionHandler(SslErrorStatus& connection, SslConnectionState& state,
                             const SslProtocolVersion& version);

}  // namespace velka
