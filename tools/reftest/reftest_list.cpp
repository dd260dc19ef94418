/*
 * Gathers the reference tests below a folder, cuts the list into shards, and reads and rewrites
 * the text list of expected failures. FindReftests passes each page's text to FindMatchReferences
 * and keeps the pages that name a reference; its sorted result is what ShardOf is meant to cut.
 * Both functions for the failure list take a test's name to be the part of a line before the first
 * blank.
 */
#include "reftest_list.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "reference_links.h"

namespace velka::reftest {

namespace {

bool IsPageFile(const std::filesystem::path& path) {
    static const std::set<std::string> kExtensions = {".xht", ".xhtml", ".html", ".htm", ".xml"};
    return kExtensions.count(path.extension().string()) != 0;
}

}  // namespace

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<Reftest> FindReftests(const std::filesystem::path& folder) {
    std::vector<Reftest> tests;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || !IsPageFile(it->path())) continue;
        std::vector<std::string> links = FindMatchReferences(ReadText(it->path()));
        if (links.empty()) continue;
        Reftest test;
        test.name = std::filesystem::relative(it->path(), folder).generic_string();
        // Links are relative to the page's own folder. Normalising turns a/b/../ref.html into
        // a/ref.html, so pages in different folders that share a reference get equal paths.
        for (const std::string& link : links)
            test.references.push_back((it->path().parent_path() / link).lexically_normal());
        tests.push_back(std::move(test));
    }
    // Directory order is unspecified; without the sort, shards run separately could overlap or
    // miss tests.
    std::sort(tests.begin(), tests.end(), [](const Reftest& a, const Reftest& b) { return a.name < b.name; });
    return tests;
}

std::vector<Reftest> ShardOf(const std::vector<Reftest>& tests, int index, int count) {
    if (count < 1 || index < 1 || index > count) return {};
    // Each shard ends where the next begins, so no test is lost or run twice: 10 tests in 3 shards
    // give 0-3, 3-6 and 6-10, the end excluded.
    const std::size_t first = tests.size() * static_cast<std::size_t>(index - 1) / static_cast<std::size_t>(count);
    const std::size_t end = tests.size() * static_cast<std::size_t>(index) / static_cast<std::size_t>(count);
    return {tests.begin() + static_cast<std::ptrdiff_t>(first), tests.begin() + static_cast<std::ptrdiff_t>(end)};
}

ExpectedFailures ReadExpectedFailures(const std::filesystem::path& path) {
    ExpectedFailures failures;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t space = line.find(' ');
        // Without a blank, npos makes substr take the whole line as the name, and the reason stays
        // empty.
        std::string name = line.substr(0, space);
        failures[name] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return failures;
}

bool RewriteExpectedFailures(const std::filesystem::path& path, const std::vector<std::string>& passed,
                             const std::map<std::string, std::string>& new_failures) {
    const std::set<std::string> gone(passed.begin(), passed.end());
    std::vector<std::string> kept;
    {
        // The block closes the input before the output stream below truncates the same file.
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] != '#' && gone.count(line.substr(0, line.find(' ')))) continue;
            kept.push_back(line);
        }
    }
    std::ofstream out(path);
    for (const std::string& line : kept) out << line << '\n';
    for (const auto& [name, reason] : new_failures) out << name << ' ' << reason << '\n';
    return static_cast<bool>(out);
}

}  // namespace velka::reftest
