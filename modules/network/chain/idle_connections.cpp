#include "network/chain/idle_connections.h"

namespace velka {

bool CloseOneIdleConnection() {
    return false;
}

}  // namespace velka
