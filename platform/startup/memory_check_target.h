#pragma once

#include <cstdint>

#include "core/messages/message_target.h"

namespace velka {

class MemoryMonitor;

// The memory monitor is core memory code and no message target of its own:
// this target carries MSG_MEMORY_CHECK from the global dispatcher to it.
class MemoryCheckTarget : public MessageTarget {
public:
    explicit MemoryCheckTarget(MemoryMonitor* monitor) : monitor_(monitor) {}
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

private:
    MemoryMonitor* monitor_;
};

// Fills the memory hooks' memory-check entries (subscription on the global
// dispatcher, its removal, the delayed posting) or empties them again.
void ConnectMemoryCheckHooks();
void DisconnectMemoryCheckHooks();

}  // namespace velka
