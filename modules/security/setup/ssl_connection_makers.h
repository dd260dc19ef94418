#pragma once

namespace velka {

// Registers with the HTTP server entries the makers of the secure layer of
// https chains and of the session cache's port flag (none while
// unregistered: https requests then fail at once).
void RegisterSslConnectionMakers();
void UnregisterSslConnectionMakers();

}  // namespace velka
