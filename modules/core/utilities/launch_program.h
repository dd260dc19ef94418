#pragma once

namespace velka {

// Asks for an external program to be started: -1 for no or an empty name, -2
// when memory runs out, else 0. This platform starts no program: the command
// text is made and dropped.
[[nodiscard]] int LaunchProgram(const char16_t* program);

}  // namespace velka
