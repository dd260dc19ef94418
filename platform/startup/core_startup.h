#pragma once

namespace velka {

// Core start-up creates the process-wide managers of every subsystem in one
// fixed order; core shut-down deletes them again in about the reverse order.
// They live here, above every subsystem's library, because they create the
// managers of all of them. StartCore throws the first negative status it
// meets; ShutDownCore never fails and leaves every pointer null.
//
// Partly built: the main-thread bridge, the platform message queue with its
// core message sink, the global message dispatcher, the delayed-message pool
// and the delayed-message queue are made; every other manager arrives with
// its subsystem, in its place in the order.
void StartCore();
void ShutDownCore();

}  // namespace velka
