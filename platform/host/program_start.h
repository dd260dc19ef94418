#pragma once

#include <string>
#include <vector>

namespace host {

// Starts a program (found on the search path unless the name holds a '/')
// with the arguments, each handed over as it stands: no shell reads the
// name or the arguments. The program runs on its own; the host reaps it
// when it ends. False when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace host
