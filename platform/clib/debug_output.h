#pragma once

namespace velka::clib {

// The debug output: messages for developers that the user never sees. By
// default they are dropped; a hook (tests, a debugging build) receives them.
using DebugOutputHook = void (*)(const char* text);
void SetDebugOutputHook(DebugOutputHook hook);

void WriteDebugText(const char* text);

}  // namespace velka::clib
