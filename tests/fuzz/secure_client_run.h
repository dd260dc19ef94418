#pragma once

// A secure connection's client side run over a transport of the test's
// own, made repeatable: its random numbers come from a generator restarted
// for every run and the clock of its hello random stands still, so the
// same server flights always meet the same client messages, keys and
// Finished values. The ssl_client fuzz target feeds it recorded flights;
// its seed writer records them from real servers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netbase/chain/connection_base.h"
#include "netbase/chain/protocol_layer.h"

namespace velka {

class HostRecord;
class SslConnection;

namespace fuzz {

// The bottom of the chain: what is sent is kept for whoever reads it, what
// is read comes from the current flight. Load and Stop are told to the
// hooks (a seed writer opens and closes a real socket there).
class FlightTransport : public ConnectionBase {
public:
    FlightTransport() : ConnectionBase(nullptr, nullptr) {}
    int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    int SetCallbacks(MessageTarget*, ConnectionBase*) override { return 0; }
    int Load() override;
    int StartSending() override { return RequestMoreData(); }
    int SendData(char* buffer, std::uint32_t length) override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    void CloseConnection() override { closed = true; }
    void Stop() override;
    bool IsConnected() override { return true; }
    bool IsClosed() override { return closed && left == 0; }
    bool IsClosedByPeer() override { return closed; }
    void SetNoReconnect(bool) override {}

    std::vector<std::uint8_t> sent;
    const std::uint8_t* flight = nullptr;
    std::uint32_t left = 0;
    bool closed = false;
    std::function<void()> on_load;
    std::function<void()> on_stop;
};

// How the port stands before the run: never answered (the SSL 2.0-form
// hello goes), answered in SSL 3.0 / TLS (a TLS 1.0 hello), or marked for
// the version fallback (an SSL 3.0 hello).
enum class PortHistory : std::uint8_t { kNew = 0, kSeen = 1, kFallback = 2 };

// One connection to "localhost": a reader above the secure connection
// sends a GET once it is up and reads whatever comes; the server's
// certificate of tests/fuzz/fixtures/ssl_server.pem is accepted for the
// host beforehand.
class SecureClientRun {
public:
    explicit SecureClientRun(PortHistory history);
    ~SecureClientRun();
    SecureClientRun(const SecureClientRun&) = delete;
    SecureClientRun& operator=(const SecureClientRun&) = delete;

    // Starts the connection: the transport connects at once and the hello
    // is in its sent bytes.
    void Start();
    // The server's bytes arrive (then the queued messages run).
    void Arrive(const std::uint8_t* bytes, std::uint32_t length);
    // The server closes its end.
    void ServerCloses();
    // The connection ended: the reader heard how, or it let go of its
    // transport.
    [[nodiscard]] bool Ended() const;

    FlightTransport& Transport() { return *transport_; }

private:
    void Pump();

    HostRecord* host_ = nullptr;
    PortHistory history_;
    FlightTransport* transport_ = nullptr;
    SslConnection* connection_ = nullptr;
    ProtocolLayer* reader_ = nullptr;
};

// The flights of an input: each is a 2-byte big-endian length and that many
// bytes (cut at the input's end); length 0 stands for the server closing.
void RunFlights(SecureClientRun& run, const std::vector<std::uint8_t>& bytes);

}  // namespace fuzz
}  // namespace velka
