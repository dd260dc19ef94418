#pragma once

#include <cstdint>

#include "core/messages/message_target.h"
#include "platform/platform_message_queue.h"

namespace velka {

// Core messages cross subsystems as (id, dispatcher, first, second) with ids
// from 0x8000 up to, not including, 0x9000.
inline constexpr unsigned kFirstCoreMessage = 0x8000;
inline constexpr unsigned kEndOfCoreMessages = 0x9000;

inline constexpr unsigned MSG_CONNECT_RETRY = 0x878C;

// Stand-in of the message dispatcher: posting reaches the platform queue;
// subscription, delivery and delayed posting arrive with the dispatcher
// itself. The global dispatcher exists from core start-up to core shut-down.
class MessageDispatcher {
public:
    virtual ~MessageDispatcher() = default;

    // 1 when queued, 0 when the platform queue refused or does not exist.
    int PostMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
        if (!GlobalMessageQueue) return 0;
        return GlobalMessageQueue->PostMessage(message, this, first, second) < 0 ? 0 : 1;
    }

    // A delay of 0 posts at once. Later delivery needs the delayed-message
    // queue, which does not exist yet: 0, as when that queue is missing.
    int PostDelayedMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int delay_ms) {
        if (delay_ms == 0) return PostMessage(message, first, second);
        return 0;
    }

    // Subscriptions are not kept yet: -1.
    [[nodiscard]] int Subscribe(MessageTarget* object, unsigned message, std::uintptr_t id) {
        (void)object;
        (void)message;
        (void)id;
        return -1;
    }
};

inline MessageDispatcher* GlobalDispatcher = nullptr;

}  // namespace velka
