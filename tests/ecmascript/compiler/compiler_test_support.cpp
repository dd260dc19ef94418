/*
 * Turns source text into disassembly listings that tests can compare as plain strings.
 * CompileListing does the compiling and frees the program once its listing is made; the other two
 * wrap the source if needed and flatten the result to one line.
 */
#include "compiler/compiler_test_support.h"

#include "ecmascript/bytecode/code_disassembler.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "syntax/script_test_support.h"

namespace velka {

namespace {

std::string JoinLines(const std::string& text) {
    std::string joined;
    for (char c : text) {
        if (c == '\n') joined += "; ";
        else joined += c;
    }
    // Drops the separator left by the final newline: "0 A\n1 B\n" becomes "0 A; 1 B".
    if (joined.size() >= 2) joined.resize(joined.size() - 2);
    return joined;
}

}  // namespace

std::string CompileListing(const std::u16string& source, bool want_completion, SyntaxErrorReport* report) {
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource request;
    request.segments = &segment;
    request.count = 1;
    request.want_completion = want_completion;
    try {
        CompiledProgram* program = CompileProgram(request, report);
        std::string listing = DisassembleCode(program->code);
        delete program;
        return listing;
    } catch (int status) {
        return "status " + std::to_string(status);
    }
}

std::string FunctionListing(const std::string& body) {
    std::string listing = CompileListing(Utf16("function f(a, b) { " + body + " }"));
    std::size_t start = listing.find("function f:\n");
    // Without a header for f, as after a failed compile, the whole text is returned unjoined, so
    // the status stays readable.
    if (start == std::string::npos) return listing;
    // 12 is the length of the header including its newline.
    return JoinLines(listing.substr(start + 12));
}

std::string ProgramListing(const std::string& source, bool want_completion) {
    return JoinLines(CompileListing(Utf16(source), want_completion));
}

}  // namespace velka
