#include "core/utilities/launch_program.h"

#include "core/status.h"
#include "core/text/uni_text.h"

namespace velka {

int LaunchProgram(const char16_t* program) {
    if (!program || !program[0]) return kStatusFailed;
    UniText command(u"\"%s\"", program);
    return command.Text() ? kStatusOk : kStatusOutOfMemory;
}

}  // namespace velka
