/*
 * Launches a separate program without blocking the caller and collects its exit status in the
 * background, so that no zombie process is left.
 */
#include "platform/host/program_start.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace host {

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    // The program's name comes first and a null pointer ends the list. The pointers borrow the
    // callers' strings, which must live until the spawn call returns.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Nobody waits for the program: a thread of its own takes its end.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace host
