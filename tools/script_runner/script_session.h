#pragma once

#include <string>

namespace velka {

class ScriptObject;

// One engine with one global object that runs script texts through the
// engine interface, with print and load as host functions.
class ScriptSession {
public:
    // Starts the engine; false when it cannot start.
    bool Start();
    // Shuts the engine down.
    ~ScriptSession();

    // Compiles and runs a text to its end. True when it finished; false on
    // a syntax error or an uncaught exception, whose message is in error.
    bool Run(const std::u16string& text, const std::u16string& origin);
    // Reads a file as Latin-1/UTF-8 text and runs it.
    bool RunFile(const std::string& path);

    const std::u16string& Error() const { return error_; }
    // Where print writes (standard output when null).
    std::u16string* printed = nullptr;
    // Most run slices of 100,000 steps a text may take before it counts as
    // failed (0: no limit), so a script that never ends cannot stall a run.
    int slice_limit = 0;

private:
    ScriptObject* global_ = nullptr;
    std::u16string error_;
    bool started_ = false;
};

// The file's text, decoded as UTF-8.
bool ReadScriptFile(const std::string& path, std::u16string& out);

// Compiles the file and prints its code listing; the exit status (0, or 1
// when the file cannot be read or compiled).
int PrintDisassembly(const std::string& path);

}  // namespace velka
