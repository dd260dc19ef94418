#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/heap_object.h"

namespace velka {

class HostRecord;
class HttpServerEntry;

// The HTTP server entries of the whole program, one per (host, port,
// secure), in order of creation; they live until the manager goes (at the
// URL manager's shut-down).
class ServerManager : public HeapObject {
public:
    ServerManager() = default;
    ~ServerManager();
    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;

    // The entry whose host record is the same object, with that port and
    // security; a new one when none is there and create is set. Null when
    // none (or memory ran out).
    HttpServerEntry* FindOrCreateHttpServer(HostRecord* host, std::uint16_t port, bool secure, bool create);
    // Asks the entries (of the host only, when one is given) in turn to
    // close one idle connection; true at the first that did.
    bool CloseIdleConnection(bool force, HostRecord* host);
    // Every entry closes every idle connection that can go.
    void CloseIdleConnections();

    HttpServerEntry* First() const;

private:
    ListHead entries_;
};

// From the URL manager's start-up to its shut-down.
inline ServerManager* GlobalServerManager = nullptr;

// Made at the URL manager's start-up (failures are thrown) and deleted at
// its shut-down, with the receive buffer of the HTTP connections.
void CreateServerManager();
void DeleteServerManager();

}  // namespace velka
