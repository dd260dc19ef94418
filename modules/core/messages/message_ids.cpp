/*
 * Finds a message's name by searching a constant table, expanded from the header's list, from
 * front to back; an unlisted id gives null.
 */
#include "core/messages/message_ids.h"

namespace velka {

namespace {

struct MessageName {
    unsigned id;
    const char* name;
};

#define VELKA_MESSAGE_NAME(name, id) {id, #name},
constexpr MessageName kMessageNames[] = {VELKA_CORE_MESSAGES(VELKA_MESSAGE_NAME)};
#undef VELKA_MESSAGE_NAME

}  // namespace

const char* CoreMessageName(unsigned message) {
    for (const MessageName& entry : kMessageNames)
        if (entry.id == message) return entry.name;
    return nullptr;
}

}  // namespace velka
