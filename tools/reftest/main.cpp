// Runs the CSS 2.1 reftests through the browser, test and references in one
// process, and compares the failures with the expected list:
//   reftest [--shard K/N] [--pictures DIR] FOLDER EXPECTED_LIST [TEST...]
// --shard K/N runs the K-th of N runs of neighbouring tests; TEST names
// (paths below FOLDER) run only those tests; --pictures writes what each page
// showed into DIR. See reftest_suite.h for the environment variables.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "reftest_suite.h"

namespace {

void PrintUsage() {
    std::fputs("usage: reftest [--shard K/N] [--pictures DIR] FOLDER EXPECTED_LIST [TEST...]\n", stderr);
}

// "K/N" with 1 <= K <= N.
bool ReadShard(const std::string& text, int& shard, int& shards) {
    char* end = nullptr;
    long k = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '/') return false;
    const char* count = end + 1;
    long n = std::strtol(count, &end, 10);
    if (end == count || *end || k < 1 || n < k || n > 1000) return false;
    shard = static_cast<int>(k);
    shards = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    velka::reftest::SuiteOptions options;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--shard" && i + 1 < argc) {
            if (!ReadShard(argv[++i], options.shard, options.shards)) {
                std::fprintf(stderr, "reftest: --shard takes K/N, 1 <= K <= N\n");
                return 2;
            }
        } else if (argument == "--pictures" && i + 1 < argc) {
            options.pictures = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            PrintUsage();
            return 2;
        } else {
            arguments.push_back(argument);
        }
    }
    if (arguments.size() < 2) {
        PrintUsage();
        return 2;
    }
    options.folder = arguments[0];
    options.expected_list = arguments[1];
    options.only.assign(arguments.begin() + 2, arguments.end());
    return velka::reftest::RunReftestSuite(options);
}
