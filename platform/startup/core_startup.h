#pragma once

namespace velka {

// Core start-up creates the process-wide managers of every subsystem in one
// fixed order; core shut-down deletes them again in about the reverse order.
// They live here, above every subsystem's library, because they create the
// managers of all of them. StartCore throws the first negative status it
// meets; ShutDownCore never fails and leaves every pointer null.
//
// Partly built: the main-thread bridge, the platform message queue with its
// core message sink, the resolver manager with the socket and socket-address
// factories, the global message dispatcher, the character-table store when
// the settings stage did not make it, the window manager, the
// delayed-message pool and queue and the memory monitor are made; shut-down
// also deletes what the settings stage made (preference store, language
// table, memory manager, system information, folder table). Every other
// manager arrives with its subsystem, in its place in the order.
void StartCore();
void ShutDownCore();

}  // namespace velka
