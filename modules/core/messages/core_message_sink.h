#pragma once

#include <cstdint>

namespace velka {

// The receiver the platform message queue hands every queued core message
// to. Core start-up makes it; it delivers only to dispatchers that still
// exist.
//
// Stand-in: message dispatchers cannot receive yet, so the base delivers
// nothing; the dispatcher's delivery replaces this.
class CoreMessageSink {
public:
    virtual ~CoreMessageSink() = default;
    virtual void DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                         std::intptr_t second) {
        (void)message;
        (void)dispatcher;
        (void)first;
        (void)second;
    }
};

}  // namespace velka
