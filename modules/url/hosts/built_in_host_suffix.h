#pragma once

namespace velka {

// The host-name suffix of the hosts that get the built-in user-agent
// identity and the rewriting of their "bn" and "bv" query parameters. It is a
// setting of the host records: empty (matching no host) unless set. Records
// made before a change keep their flags.
const char* BuiltInHostSuffix();
// Copies the suffix (null: empty); -2 when out of memory, the old one kept.
[[nodiscard]] int SetBuiltInHostSuffix(const char* suffix);

}  // namespace velka
