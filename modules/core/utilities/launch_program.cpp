/*
 * Cuts the argument text into words at blanks and hands them, with the program name, to the host's
 * program starter as UTF-8.
 */
#include "core/utilities/launch_program.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/host/program_start.h"
#include "platform/host/utf16.h"

namespace velka {

int LaunchProgram(const char16_t* program, const char16_t* argument) {
    if (!program || !program[0]) return kStatusFailed;
    try {
        std::vector<std::string> words;
        const std::string text = argument ? host::ToUtf8(argument) : std::string();
        for (std::size_t start = 0; start < text.size();) {
            // Behind the last blank find answers npos, which min turns into the text's size.
            const std::size_t end = std::min(text.find(' ', start), text.size());
            // Blanks in a row give no empty words. Quotes have no special meaning, so a quoted
            // phrase with a blank is still split.
            if (end > start) words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return host::StartProgram(host::ToUtf8(program), words) ? kStatusOk : kStatusFailed;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
