#pragma once

#include <cstdint>

namespace velka {

// Base of every object that receives core messages. A target that may still
// be subscribed when it dies unsubscribes itself in its destructor.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    [[nodiscard]] virtual int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
        (void)message;
        (void)first;
        (void)second;
        return 0;
    }
};

}  // namespace velka
