#pragma once

#include <cstddef>

namespace velka::clib {

// The runtime knows one locale: both arguments are ignored and "C" answered.
const char* setlocale(int category, const char* locale);

// The device has no working directory and no environment: each of these
// reports itself on the debug output and fails.
int chdir(const char* path);
char* getcwd(char* buffer, std::size_t size);
int uni_chdir(const char16_t* path);
char* getenv(const char* name);

// Formatting times into UTF-16 text is not served: debug message, 0.
std::size_t uni_strftime(char16_t* buffer, std::size_t size, const char16_t* format, const void* time);

// Ends the program through the runtime's exit with code 3.
[[noreturn]] void abort();

// "Sys error: %d" in a static buffer that the next call reuses.
const char* SystemErrorText(int error);

}  // namespace velka::clib
