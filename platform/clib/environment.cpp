/*
 * Gives fixed answers to runtime calls the device does not serve: the directory, environment and
 * time formatting calls write a debug message and return their failure value.
 */
#include "platform/clib/environment.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clib/debug_output.h"

namespace velka::clib {

const char* setlocale(int, const char*) {
    return "C";
}

int chdir(const char*) {
    WriteDebugText("chdir() not properly implemented.\n");
    return -1;
}

char* getcwd(char*, std::size_t) {
    WriteDebugText("getcwd() not properly implemented.\n");
    return nullptr;
}

int uni_chdir(const char16_t*) {
    WriteDebugText("uni_chdir not properly implemented");
    return -1;
}

char* getenv(const char*) {
    WriteDebugText("getenv() not properly implemented.\n");
    return nullptr;
}

std::size_t uni_strftime(char16_t*, std::size_t, const char16_t*, const void*) {
    WriteDebugText("uni_strftime() not properly implemented.\n");
    return 0;
}

// std::exit still runs atexit handlers and static destructors, which the standard abort does not.
void abort() {
    std::exit(3);
}

const char* SystemErrorText(int error) {
    static char text[32];
    // The longest result, with an 11-character negative number, takes 23 bytes including the
    // terminator.
    std::snprintf(text, sizeof text, "Sys error: %d", error);
    return text;
}

}  // namespace velka::clib
