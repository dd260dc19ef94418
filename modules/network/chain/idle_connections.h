#pragma once

namespace velka {

// Asks the HTTP server manager to close one of its idle connections so that
// a socket can be had; true when one was closed.
bool CloseOneIdleConnection();

}  // namespace velka
