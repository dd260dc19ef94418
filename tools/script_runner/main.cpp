// Runs script files through the engine interface, for tests and
// benchmarks:
//   script_runner FILE...            runs the files in one global object;
//                                    exits 1 on an uncaught exception
//   script_runner --sputnik TESTS LIB EXPECTED
//                                    runs the conformance suite and compares
//                                    the failures with the expected list
//   script_runner --disassemble FILE prints the compiled code of the file

#include <cstdio>
#include <cstring>
#include <string>

#include "script_session.h"
#include "sputnik_suite.h"

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--sputnik") == 0) {
        return velka::RunSputnikSuite(argv[2], argv[3], argv[4]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--disassemble") == 0) {
        return velka::PrintDisassembly(argv[2]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: script_runner FILE... | --sputnik TESTS LIB EXPECTED | --disassemble FILE\n");
        return 2;
    }
    velka::ScriptSession session;
    if (!session.Start()) {
        std::fprintf(stderr, "cannot start the script engine\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!session.RunFile(argv[i])) {
            std::string message(session.Error().begin(), session.Error().end());
            std::fprintf(stderr, "%s: %s\n", argv[i], message.c_str());
            return 1;
        }
    }
    return 0;
}
