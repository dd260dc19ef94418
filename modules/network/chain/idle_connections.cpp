#include "network/chain/idle_connections.h"

#include "network/chain/server_manager.h"

namespace velka {

bool CloseOneIdleConnection() {
    return GlobalServerManager && GlobalServerManager->CloseIdleConnection(false, nullptr);
}

}  // namespace velka
