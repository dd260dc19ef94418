#pragma once

namespace velka {

// Starts an external program with the words of the argument (separated by
// blanks; none for a null argument) as its arguments, each handed over as
// it stands, without a shell: -1 for no or an empty name or a program that
// could not be started, -2 when memory runs out, else 0.
[[nodiscard]] int LaunchProgram(const char16_t* program, const char16_t* argument);

}  // namespace velka
