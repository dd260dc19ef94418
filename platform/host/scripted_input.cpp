/*
 * Turns one line of scripted input into a pointer click or, without the click prefix, a key press.
 */
#include "platform/host/scripted_input.h"

#include <charconv>

namespace host {

bool ParseScriptedInput(const std::string& text, ScriptedInput& out) {
    out = {};
    if (text.rfind("CLICK ", 0) != 0) return ParseKeyPress(text, out.key);
    // "CLICK X Y": two numbers of at most five digits.
    const char* at = text.c_str() + 6;
    const char* const end = text.c_str() + text.size();
    auto number = [&](int& value) {
        const char* start = at;
        // from_chars takes a minus sign but no plus or leading space, so only the minus needs its
        // own check; 99999 passes, 100000 does not.
        const auto [stop, error] = std::from_chars(at, end, value);
        at = stop;
        return error == std::errc() && *start != '-' && stop - start <= 5;
    };
    if (!number(out.x) || at == end || *at++ != ' ' || !number(out.y) || at != end) return false;
    out.click = true;
    return true;
}

}  // namespace host
