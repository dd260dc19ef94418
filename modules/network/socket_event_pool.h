#pragma once

#include "core/messages/object_pool.h"

namespace velka {

// An entry of the network protocols' list of pending sockets.
//
// Stand-in: the entry's fields arrive with the pending-socket list of the
// network protocols; until then the pool only keeps its reserve.
class SocketEventEntry : public PooledRecord {};

// Entries of the pending-socket list, from the heap or, when it fails, from a
// reserve of 100 (made by core start-up).
class SocketEventPool : public ObjectPool<SocketEventEntry> {};

inline SocketEventPool* GlobalSocketEventPool = nullptr;

}  // namespace velka
