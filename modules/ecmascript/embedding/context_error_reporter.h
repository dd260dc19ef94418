#pragma once

#include <cstdint>

namespace velka {

// The host's hook for the messages of a running context (uncaught
// exceptions, stack overflow): message text and length in UTF-16 units, and
// the runtime that reports for the context. The host installs it; without a
// hook the messages are dropped.
using ContextErrorReporter = void (*)(const char16_t* message, uint32_t length, void* runtime);
void SetContextErrorReporter(ContextErrorReporter reporter);

}  // namespace velka
