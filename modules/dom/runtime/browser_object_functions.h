#pragma once

namespace velka {

// The browser's own scripting object's functions, in the list of that
// object: buildNumber, version, collect and oomMetaOperation. 0, or -2.
[[nodiscard]] int RegisterBrowserObjectFunctions();

}  // namespace velka
