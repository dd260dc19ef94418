#pragma once

namespace velka {

// Asks the HTTP server manager to close one of its idle connections so that
// a socket can be had; true when one was closed. No HTTP connections are
// kept idle yet, so none ever is.
bool CloseOneIdleConnection();

}  // namespace velka
