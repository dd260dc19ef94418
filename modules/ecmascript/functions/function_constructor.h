#pragma once

#include <cstdint>
#include <vector>

namespace velka {

class ScriptObject;
struct InternedName;
struct ScriptFrame;
struct StringValue;

// new Function(p1, ..., pn, body) and Function(...): the call and
// construct routine of the Function constructor.
[[nodiscard]] int FunctionConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// Reads one parameter-list text and appends its names: white space is
// skipped everywhere (also inside a name, whose pieces join), names are
// separated by commas. False on a bad list; errorStart then receives where
// the offending name starts. Out of memory throws -2.
bool ParseParameterList(const StringValue* text, std::vector<InternedName*>* names, uint32_t* error_start);

}  // namespace velka
