#pragma once

#include <cstdint>

namespace velka {

// The receiver the platform message queue hands every queued core message
// to, made by core start-up. It delivers only to dispatchers that still
// exist: messages for a dispatcher deleted meanwhile are dropped.
class CoreMessageSink {
public:
    virtual ~CoreMessageSink() = default;
    virtual void DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                         std::intptr_t second);
};

}  // namespace velka
