#pragma once

#include "url/records/url_manager.h"

namespace velka {

// The network layer's passes over connections waiting to start (deleting,
// starting and picking the next); it registers them when it makes its
// pending list. The URL manager runs them when a network hold ends.
using NetworkPasses = void (*)();
inline NetworkPasses GlobalNetworkPasses = nullptr;

// Holds network activity back while it lives, so that stopping loads does
// not start the connections that the stop frees room for.
class NetworkHold {
public:
    NetworkHold() : manager_(GlobalUrlManager) {
        if (manager_) manager_->SetNetworkHold(true);
    }
    ~NetworkHold() {
        if (manager_) manager_->SetNetworkHold(false);
    }
    NetworkHold(const NetworkHold&) = delete;
    NetworkHold& operator=(const NetworkHold&) = delete;

private:
    UrlManager* manager_;
};

}  // namespace velka
