#include "sputnik_suite.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "script_session.h"

namespace velka {

namespace {

constexpr char16_t kHarness[] =
    u"function $ERROR(message) { throw 'Test failed: ' + message; }\n"
    u"function $FAIL(message) { throw 'Test failed: ' + message; }\n"
    u"function $PRINT(message) {}\n"
    u"function $INCLUDE(name) {}\n"
    // The local time zone's standard offset in hours and its daylight-saving
    // rule, which the date library of the suite expects from its runner.
    // The run uses UTC (the ctest sets TZ), which keeps no daylight saving:
    // the rule starts and ends at the same moment.
    u"var $LocalTZ = -new Date(2000, 0, 1).getTimezoneOffset() / 60;\n"
    u"var $DST_start_month = 2, $DST_start_sunday = 2, $DST_start_hour = 2, $DST_start_minutes = 0;\n"
    u"var $DST_end_month = 2, $DST_end_sunday = 2, $DST_end_hour = 2, $DST_end_minutes = 0;\n";

bool Contains(const std::u16string& text, const char16_t* word) {
    return text.find(word) != std::u16string::npos;
}

// Puts the library file of each $INCLUDE("name") in place of the call.
std::u16string ExpandIncludes(const std::u16string& text, const std::filesystem::path& library) {
    static constexpr std::u16string_view kInclude = u"$INCLUDE(\"";
    std::u16string out;
    size_t at = 0;
    for (size_t found; (found = text.find(kInclude, at)) != std::u16string::npos;) {
        size_t name_start = found + kInclude.size();
        size_t name_end = text.find(u'"', name_start);
        if (name_end == std::u16string::npos) break;
        size_t call_end = text.find(u')', name_end);
        if (call_end == std::u16string::npos) break;
        std::string name(text.begin() + static_cast<long>(name_start),
                         text.begin() + static_cast<long>(name_end));
        std::u16string included;
        ReadScriptFile((library / name).string(), included);
        out.append(text, at, found - at);
        out += u"\n" + included + u"\n";
        at = call_end + 1;
    }
    out.append(text, at, std::u16string::npos);
    return out;
}

enum class Outcome { kPassed, kFailed, kSkipped };

Outcome RunTest(const std::filesystem::path& file, const std::filesystem::path& library,
                std::string& message) {
    std::u16string text;
    if (!ReadScriptFile(file.string(), text)) {
        message = "cannot read";
        return Outcome::kFailed;
    }
    if (Contains(text, u"@strict")) return Outcome::kSkipped;
    bool negative = Contains(text, u"@negative");
    ScriptSession session;
    if (!session.Start()) {
        message = "engine did not start";
        return Outcome::kFailed;
    }
    std::u16string printed;
    session.printed = &printed;
    // The longest conformance tests (the URI decoding loops) take over 500
    // slices; a test that runs ten times that long is taken as looping.
    session.slice_limit = 5000;
    bool finished = session.Run(kHarness + ExpandIncludes(text, library), file.filename().u16string());
    if (finished == !negative) return Outcome::kPassed;
    message = negative ? "did not throw" : std::string(session.Error().begin(), session.Error().end());
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    return Outcome::kFailed;
}

// Runs every jobs-th test from the first-th on, writing a line per test that
// ran: "P name" when it passed, "F name<TAB>message" when it failed.
void RunShard(const std::vector<std::filesystem::path>& files, size_t first, size_t jobs,
              const std::filesystem::path& root, const char* library_folder, std::FILE* out) {
    for (size_t i = first; i < files.size(); i += jobs) {
        std::string message;
        std::string name = std::filesystem::relative(files[i], root).generic_string();
        Outcome outcome = RunTest(files[i], library_folder, message);
        if (outcome == Outcome::kPassed) std::fprintf(out, "P %s\n", name.c_str());
        if (outcome == Outcome::kFailed) std::fprintf(out, "F %s\t%s\n", name.c_str(), message.c_str());
    }
    std::fflush(out);
}

// SPUTNIK_JOBS, else one process per core, at most eight.
size_t JobCount() {
    if (const char* jobs = std::getenv("SPUTNIK_JOBS")) return std::max(1, std::atoi(jobs));
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Runs the tests in child processes (each engine is process-wide), each
// writing its results into a temporary file read once all have ended.
// False when a child did not end normally.
bool RunShards(const std::vector<std::filesystem::path>& files, const std::filesystem::path& root,
               const char* library_folder, std::set<std::string>& passes,
               std::map<std::string, std::string>& failures) {
    const size_t jobs = JobCount();
    std::vector<std::FILE*> outputs;
    std::vector<pid_t> children;
    std::fflush(stdout);
    for (size_t shard = 0; shard < jobs; ++shard) {
        std::FILE* out = std::tmpfile();
        if (!out) {
            std::printf("cannot create a temporary file\n");
            return false;
        }
        outputs.push_back(out);
        pid_t child = fork();
        if (child == 0) {
            RunShard(files, shard, jobs, root, library_folder, out);
            _exit(0);
        }
        if (child < 0) RunShard(files, shard, jobs, root, library_folder, out);
        children.push_back(child);
    }
    bool all_ended = true;
    for (size_t shard = 0; shard < jobs; ++shard) {
        int status = 0;
        if (children[shard] > 0 &&
            (waitpid(children[shard], &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            std::printf("test process %zu ended abnormally (status %d)\n", shard, status);
            all_ended = false;
        }
        std::FILE* out = outputs[shard];
        std::rewind(out);
        char* line = nullptr;
        size_t capacity = 0;
        for (ssize_t length; (length = getline(&line, &capacity, out)) > 2;) {
            std::string text(line + 2, static_cast<size_t>(length - 3));
            if (line[0] == 'P') {
                passes.insert(text);
            } else {
                size_t tab = text.find('\t');
                failures[text.substr(0, tab)] = tab == std::string::npos ? "" : text.substr(tab + 1);
            }
        }
        std::free(line);
        std::fclose(out);
    }
    return all_ended;
}

std::set<std::string> ReadList(const char* path) {
    std::set<std::string> names;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    return names;
}

}  // namespace

int RunSputnikSuite(const char* tests_folder, const char* library_folder, const char* expected_list) {
    namespace fs = std::filesystem;
    const fs::path root(tests_folder);
    if (!fs::is_directory(root)) {
        const char* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0) {
            std::printf("conformance tests missing under CI: %s\n", tests_folder);
            return 1;
        }
        std::printf("conformance tests missing, run skipped: %s\n", tests_folder);
        return kSputnikSkipped;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".js") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    const std::set<std::string> expected = ReadList(expected_list);
    std::set<std::string> passes;
    std::map<std::string, std::string> failures;
    if (!RunShards(files, root, library_folder, passes, failures)) return 1;
    int unexpected = 0;
    for (const std::string& name : passes) {
        if (expected.count(name)) {
            std::printf("now passes (remove it from the expected failures): %s\n", name.c_str());
            ++unexpected;
        }
    }
    for (const auto& [name, message] : failures) {
        // SPUTNIK_VERBOSE lists every failure with its message.
        if (std::getenv("SPUTNIK_VERBOSE")) std::printf("fail: %s: %s\n", name.c_str(), message.c_str());
        if (!expected.count(name)) {
            std::printf("new failure: %s: %s\n", name.c_str(), message.c_str());
            ++unexpected;
        }
    }
    std::printf("%zu passed, %zu failed\n", passes.size(), failures.size());
    if (std::getenv("SPUTNIK_WRITE_EXPECTED")) {
        // The comments and the names that still fail keep their places; new
        // failures go at the end.
        std::vector<std::string> kept;
        std::ifstream in(expected_list);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#' || failures.count(line)) kept.push_back(line);
        }
        in.close();
        std::ofstream out(expected_list);
        for (const std::string& line : kept) out << line << '\n';
        for (const auto& [name, message] : failures) {
            if (!expected.count(name)) out << name << '\n';
        }
        return 0;
    }
    return unexpected ? 1 : 0;
}

}  // namespace velka
