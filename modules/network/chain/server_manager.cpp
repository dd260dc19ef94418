/*
 * Keeps the list of HTTP server entries, finds or adds one by host, port and security, and passes
 * requests to close idle connections on to them. CreateServerManager also installs the preference
 * hook that leads to CloseIdleConnections, and DeleteServerManager takes it out again before the
 * list goes.
 */
#include "network/chain/server_manager.h"

#include "core/prefs/preference_hooks.h"
#include "network/chain/http_server_entry.h"
#include "network/http/http_receive_buffer.h"

namespace velka {

ServerManager::~ServerManager() {
    entries_.DeleteAll();
}

HttpServerEntry* ServerManager::First() const {
    return static_cast<HttpServerEntry*>(entries_.First());
}

HttpServerEntry* ServerManager::FindOrCreateHttpServer(HostRecord* host, std::uint16_t port, bool secure,
                                                       bool create) {
    // Host records are compared by address, so two records with the same name give two entries.
    for (HttpServerEntry* entry = First(); entry; entry = entry->Next())
        if (entry->Host() == host && entry->Port() == port && entry->IsSecure() == secure) return entry;
    if (!create) return nullptr;
    auto* entry = NewOrNull<HttpServerEntry>(host, port, secure);
    if (entry) entry->AppendTo(&entries_);
    return entry;
}

bool ServerManager::CloseIdleConnection(bool force, HostRecord* host) {
    for (HttpServerEntry* entry = First(); entry; entry = entry->Next()) {
        if (host && entry->Host() != host) continue;
        if (entry->CloseIdleConnection(force)) return true;
    }
    return false;
}

void ServerManager::CloseIdleConnections() {
    for (HttpServerEntry* entry = First(); entry; entry = entry->Next()) entry->CloseIdleConnections();
}

void CreateServerManager() {
    if (!GlobalServerManager) GlobalServerManager = new ServerManager();
    GetPreferenceHooks().close_idle_connections = [] {
        if (GlobalServerManager) GlobalServerManager->CloseIdleConnections();
    };
}

void DeleteServerManager() {
    GetPreferenceHooks().close_idle_connections = nullptr;
    // The entries go first, with their connections; the receive buffer is freed after them.
    delete GlobalServerManager;
    GlobalServerManager = nullptr;
    FreeHttpReceiveBuffer();
}

}  // namespace velka
