/*
 * Passes a queued message on to its dispatcher, checking the bare address against the live
 * dispatchers before using it as an object.
 */
#include "core/messages/core_message_sink.h"

#include "core/messages/message_dispatcher.h"

namespace velka {

void CoreMessageSink::DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                              std::intptr_t second) {
    if (!MessageDispatcher::IsLive(dispatcher)) return;
    (void)static_cast<MessageDispatcher*>(dispatcher)->HandleMessage(message, first, second);
}

}  // namespace velka
