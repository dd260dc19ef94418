#pragma once

#include <cstdint>

#include "core/messages/object_pool.h"

namespace velka {

class SocketConnection;

// An entry of the pending-socket list: a socket connection waiting to be
// started, marked for deletion, or gone.
class PendingSocketEntry : public PooledRecord {
public:
    static constexpr std::uint8_t kWaiting = 0x01;
    static constexpr std::uint8_t kDeletionRequested = 0x10;
    static constexpr std::uint8_t kDead = 0x20;

    // Null once the entry is dead.
    SocketConnection* connection = nullptr;
    std::uint8_t state = 0;
    // Seconds of the system time when it was queued.
    std::uint32_t queued_at = 0;
};

// Entries of the pending-socket list, from the heap or, when it fails, from
// a reserve of 100 (made by core start-up).
class SocketEventPool : public ObjectPool<PendingSocketEntry> {};

inline SocketEventPool* GlobalSocketEventPool = nullptr;

}  // namespace velka
