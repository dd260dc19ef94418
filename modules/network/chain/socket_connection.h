#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/text/uni_string.h"
#include "netbase/chain/connection_base.h"
#include "platform/network/host_resolver.h"
#include "platform/network/socket_listener.h"
#include "url/hosts/host_record_pointer.h"

namespace velka {

class HostRecord;
class Socket;
class SocketAddress;

// The bottom of every protocol chain: one TCP connection to a server and
// port. It looks the host up ("localhost" and literal addresses without a
// lookup, one lookup shared by all connections to a host), opens its socket
// within the per-server and total connection limits (waiting on the
// pending-socket list meanwhile), connects, tries a refused connect again
// on the host's next address 5000 ms later, sends a queue of buffers and
// tells the object above when data can be read. Every failure is posted
// once as MSG_COMM_FAILED with a program error code.
class SocketConnection : public ConnectionBase, public ResolverListener, public SocketListener {
public:
    // A connection for the dispatcher (null: the global one); null when
    // memory runs out. Port 0 is 80.
    static SocketConnection* Create(MessageDispatcher* dispatcher, HostRecord* host, std::uint16_t port);
    ~SocketConnection() override;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    // Subscribes `upper` (or `owner`) to MSG_COMM_FINISHED and
    // MSG_COMM_FAILED under the connection's id; 0 or -2.
    [[nodiscard]] int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override;
    // Looks up and connects: 1 while that runs or waits, 0 after a failure
    // that has been posted.
    [[nodiscard]] int Load() override;
    int StartSending() override;
    int SendData(char* buffer, std::uint32_t length) override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    // The connection reports closes by message, not upward.
    void ConnectionClosed() override {}
    void CloseConnection() override { CloseSocket(); }
    bool IsConnected() override { return connected_; }
    bool IsClosed() override { return connected_ && !socket_; }
    void Stop() override;
    void SetSendProgress(int code) override;
    void SetSendProgressCode(int code) override { send_progress_code_ = code; }
    // Queues itself for deletion and takes no messages any more.
    void ScheduleDelete() override;
    void AddToDeleteQueue() override;
    void ProcessDeleteQueue() override;
    void SetNoReconnect(bool flag) override { no_reconnect_ = flag; }
    bool IsClosedByPeer() override { return closed_by_peer_; }
    void SetSocketOption(bool flag) override { socket_option_ = flag; }
    // Applied to every error code before MSG_COMM_FAILED is posted.
    virtual int MapErrorCode(int error) { return error; }

    // Only looks the host up: 3 (MSG_COMM_HOST_RESOLVED posted) when the
    // address is known, 1 while a lookup runs, 0 after a posted failure.
    [[nodiscard]] int ResolveHost(HostRecord* host);

    HostRecord* Host() const { return host_.Get(); }
    std::uint16_t Port() const { return port_; }
    // Whether the connection reached this machine by its loopback name.
    bool IsLoopback() const { return loopback_; }
    int LastError() const { return last_error_; }
    int Attempts() const { return attempts_; }

    // ResolverListener.
    void OnResolved(HostResolver* resolver) override;
    void OnResolveFailed(HostResolver* resolver, int code) override;
    // SocketListener.
    void OnConnected(Socket* socket) override;
    void OnReadable(Socket* socket) override;
    void OnSent(Socket* socket, std::uint32_t total) override;
    void OnClosed(Socket* socket) override;
    void OnError(Socket* socket, int code) override;
    void OnReceiveError(Socket* socket, int code) override;
    void OnSendError(Socket* socket, int code) override;
    void OnSendProgress(Socket* socket, std::uint32_t bytes) override;

    static constexpr int kRetryDelayMs = 5000;
    // Small blocks from above go out joined into sends of at most this
    // many bytes.
    static constexpr std::uint32_t kJoinedSendBytes = 65536;

private:
    explicit SocketConnection(MessageDispatcher* dispatcher);

    // 0 failed (posted), 1 address known or lookup running or waiting for
    // another connection's lookup (or a bad name, posted).
    int AsyncGetHostByName();
    // 1 created, 2 waiting, 0 failed (posted).
    int SetSocket();
    // Enters the connection as waiting and reports how many wait.
    void QueueWaiting();
    [[nodiscard]] Socket* NewSocket();
    int Connect();
    void ConnectReady(int kind);
    void Retry();
    // 3 all handed over, 4 stopped on an error, 0 no socket.
    int SendQueued();
    // Gives the platform socket back (when no call runs) and forgets the
    // connection's waiting entries, subscriptions and retry.
    void CloseSocket();
    // Gives the platform socket back and lowers the counts.
    void ReleasePlatformSocket();
    void ReleaseResolver();
    void EndLookup();
    void FreeCurrent();
    void FreeQueue();
    // Joins the blocks that follow a small current block, asking the layers
    // above for more, into one block of at most kJoinedSendBytes.
    void JoinFollowingBlocks();
    void PostFailure(int error);
    void PostToOwn(unsigned message);
    // The program error code of a Winsock number, remembered as the last
    // error; a number without its own code is shown to the user first.
    int ReportWinsockError(int winsock_error, const char* step);
    void Progress(int code, std::int32_t value = 0);
    static bool IsLoopbackAddress(const SocketAddress* address);

    HostRecordPointer host_;
    std::uint16_t port_ = 80;
    bool connected_ = false;
    bool no_reconnect_ = false;
    bool closed_by_peer_ = false;
    bool sending_ = false;
    bool lookup_only_ = false;
    bool upload_reports_ = false;
    bool loopback_ = false;
    bool socket_option_ = false;
    bool owns_lookup_mark_ = false;
    // The platform socket holds the current buffer until it reports it sent.
    bool awaiting_sent_ = false;
    // A send call of the platform socket runs.
    bool in_send_ = false;
    // What one turn of the send loop hands to the platform at most before
    // it lets other work run.
    static constexpr std::uint32_t kSendPerTurn = 1u << 20;
    int last_error_ = 0;
    int attempts_ = 0;
    int send_progress_code_;
    int connect_progress_code_;
    SocketAddress* address_ = nullptr;
    HostResolver* resolver_ = nullptr;
    Socket* socket_ = nullptr;
    int pending_reads_ = 0;
    char* current_ = nullptr;
    std::uint32_t current_length_ = 0;
    std::uint32_t current_position_ = 0;
    ListHead queue_;
    UniString host_name_;
};

}  // namespace velka
