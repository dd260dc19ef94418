#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/chain/protocol_layer.h"
#include "netbase/chain/secure_layer_port.h"

// A secure layer that adds no security: it stands where the real one will,
// so that the tunnel and the chain around it can be tested. Like the real
// one it passes the ends of the transport below up under its own id, and
// once connected it asks the layers above how to name its server, as the
// real one does for the texts it shows.
class PassThroughLayer : public velka::ProtocolLayer {
public:
    explicit PassThroughLayer(std::vector<std::u16string>& server_names)
        : ProtocolLayer(nullptr, nullptr, nullptr), server_names_(server_names) {}
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        if ((message == velka::MSG_COMM_FINISHED || message == velka::MSG_COMM_FAILED) && GetSink() &&
            first == GetSink()->Id())
            (void)PostToDispatcher(message, second);
        return 0;
    }
    int SetCallbacks(velka::MessageTarget* owner, velka::ConnectionBase* upper) override {
        static constexpr unsigned kEnds[] = {velka::MSG_COMM_FINISHED, velka::MSG_COMM_FAILED};
        velka::MessageTarget* listener = upper ? static_cast<velka::MessageTarget*>(upper) : owner;
        if (listener && Dispatcher()->SubscribeMany(listener, Id(), kEnds, 2) != 0) return -2;
        if (GetSink() && Dispatcher()->SubscribeMany(this, GetSink()->Id(), kEnds, 2) != 0) return -2;
        return ProtocolLayer::SetCallbacks(owner, this);
    }
    int ConnectionEstablished() override {
        std::u16string name;
        ProgressInformation(velka::kProgressServerName, 0, velka::ProgressAnswerLocation(name));
        server_names_.push_back(name);
        return ProtocolLayer::ConnectionEstablished();
    }

private:
    std::vector<std::u16string>& server_names_;
};

class PassThroughMakers : public velka::SecureLayerMakers {
public:
    velka::ProtocolLayer* CreateSslConnection(velka::MessageDispatcher*, velka::HostRecord*, std::uint16_t) override {
        ++made;
        return new PassThroughLayer(server_names);
    }
    void SetSslPortFlag(velka::HostRecord*, std::uint16_t, bool) override {}
    int made = 0;
    // What the layers above answered each layer asking for its server's name.
    std::vector<std::u16string> server_names;
};
