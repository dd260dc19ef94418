/*
 * Stores posted messages in a deque and delivers them from the front when the program calls Pump.
 * Posting runs no handler.
 */
#include "core/messages/pumped_message_queue.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"

namespace velka {

int PumpedMessageQueue::PostMessage(unsigned message, void* dispatcher, std::uintptr_t first, std::intptr_t second) {
    try {
        posted_.push_back({message, dispatcher, first, second});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int PumpedMessageQueue::Pump(int most) {
    int delivered = 0;
    while (!posted_.empty() && delivered < most) {
        // Copied and popped before delivery, because the handler may itself post to the deque or
        // pump it.
        Posted next = posted_.front();
        posted_.pop_front();
        // Messages of a dispatcher that died meanwhile are dropped.
        if (MessageDispatcher::IsLive(next.dispatcher))
            static_cast<void>(static_cast<MessageDispatcher*>(next.dispatcher)->HandleMessage(next.message, next.first,
                                                                                                next.second));
        // Dropped messages count too, so the result can exceed the number of handlers called.
        ++delivered;
    }
    return delivered;
}

}  // namespace velka
