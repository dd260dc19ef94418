#pragma once

#include <string>

namespace velka {

// UTF-8 test text as the UTF-16 the engine reads.
std::u16string Utf16(const std::string& text);

// Sets up what the front end needs of the engine for one test and tears it
// down again.
class ScriptTestEngine {
public:
    ScriptTestEngine();
    ~ScriptTestEngine();
    ScriptTestEngine(const ScriptTestEngine&) = delete;
    ScriptTestEngine& operator=(const ScriptTestEngine&) = delete;
};

}  // namespace velka
