#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/heap_object.h"
#include "core/messages/message_target.h"
#include "network/chain/http_server_flags.h"
#include "url/hosts/host_record_pointer.h"

namespace velka {

class HostRecord;
class HttpConnection;
class HttpConnectionElement;
class HttpRequest;

// One HTTP server (host, port, secure): what the program has learnt about
// it, the queue of requests addressed to it and its open connections. It
// decides for each request whether it goes on an idle connection, is
// pipelined behind others on a busy one, or gets a new chain (socket
// connection, secure layer or a CONNECT tunnel through the proxy, HTTP
// connection). As a message target it hears the end of its connections
// and of the requests it made itself (the proxy probe).
class HttpServerEntry : public ListLink, public MessageTarget, public HeapObject {
public:
    HttpServerEntry(HostRecord* host, std::uint16_t port, bool secure);
    // Unlinks the queued requests (they are not deleted) and deletes the
    // connections.
    ~HttpServerEntry() override;

    // 0 on failure, 1 when queued on an existing connection or waiting for
    // the proxy probe, else the new connection's Load status.
    int AddRequest(HttpRequest* request);
    // Takes a request out of the queue and off its connection, and stops it.
    void RemoveRequest(HttpRequest* request);
    // Closes the idle connections, then makes every other connection give
    // back its unsent requests.
    void ResetOtherConnections(HttpConnection* connection);
    // Moves one unsent request of a busy connection to the free one.
    void MoveRequestTo(HttpConnection* free_connection);
    // Without force nothing when there is a single connection; otherwise
    // the first idle (or unusable) connection that is safe to delete goes.
    bool CloseIdleConnection(bool force);
    // Every idle connection that is safe to delete goes.
    void CloseIdleConnections();
    void CountStall();
    void SetNonCompliant100Continue(bool flag);

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    HostRecord* Host() const { return host_.Get(); }
    std::uint16_t Port() const { return port_; }
    bool IsSecure() const { return secure_; }
    HttpServerFlags& Flags() { return flags_; }
    int StallCount() const { return stall_count_; }
    int ConnectionCount() const { return connections_.Count(); }
    HttpConnectionElement* FirstConnection() const;
    HttpServerEntry* Next() const { return static_cast<HttpServerEntry*>(ListLink::Next()); }

    // More stalls than this and the server is never pipelined.
    static constexpr int kMaxStalls = 10;

private:
    // 1 when the request waits for the probe, 0 to go on, -1 on failure.
    int Probe(HttpRequest* request);
    HttpConnectionElement* ChooseConnection(HttpRequest* request);
    // A new connection chain for the request, null on failure (posted for
    // a missing secure layer).
    HttpConnectionElement* NewConnection(HttpRequest* request);
    void DeleteElement(HttpConnectionElement* element);
    HttpConnectionElement* FindElement(std::uint32_t id) const;
    HttpRequest* FindRequest(std::uint32_t id) const;

    HostRecordPointer host_;
    std::uint16_t port_;
    bool secure_;
    ListHead requests_;
    ListHead connections_;
    HttpServerFlags flags_;
    int stall_count_ = 0;
    HttpRequest* probe_ = nullptr;
};

}  // namespace velka
