#pragma once

#include <cstdint>

namespace velka {

// The queue through which core messages reach the main thread, as the core's
// dispatchers post to it. The platform implements it and core start-up
// registers it.
class MessageQueuePort {
public:
    virtual ~MessageQueuePort() = default;
    // 0, or -2 when no record could be had. Main thread only.
    [[nodiscard]] virtual int PostMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                          std::intptr_t second) = 0;
};

// Registered by core start-up, cleared by core shut-down; while null, posting
// a message answers 0.
inline MessageQueuePort* GlobalMessageQueuePort = nullptr;

}  // namespace velka
