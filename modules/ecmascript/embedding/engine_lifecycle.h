#pragma once

namespace velka {

// Creates the engine: the state block, the collected heap, the constants and
// the predefined names. 0; -2 when out of memory, else -1. On failure the
// engine stays uninitialised.
[[nodiscard]] int EsInitEngine();

// Collects everything, releases the name table and the heap and frees the
// state block.
void EsShutdownEngine();

// Every negative status except -2 becomes -1.
[[nodiscard]] int EsNormaliseStatus(int status);

}  // namespace velka
