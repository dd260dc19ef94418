#include "network/chain/idle_connections.h"

#include "network/chain/server_manager.h"

namespace velka {

bool CloseOneIdleConnection() {
    return g_server_manager && g_server_manager->CloseIdleConnection(false, nullptr);
}

}  // namespace velka
