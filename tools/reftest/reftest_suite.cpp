/*
 * Shows the test pages and their references in one browser run, judges each test by comparing
 * pictures, and holds the verdicts against the expected failures. RunReftestSuite collects the
 * pages in a PageSet and ShootPages fills a vector of Shot; a page's position in the set is also
 * its position in that vector, which is how Judge finds both sides of a comparison. A Shot keeps a
 * fingerprint and a few flags instead of the picture. The verdicts also gather the names to drop
 * and the failures to add, in case the list is to be rewritten.
 */
#include "reftest_suite.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "failure_reason.h"
#include "page_shooter.h"
#include "platform/host/utf16.h"
#include "platform/startup/launcher/command_line_url.h"
#include "reference_links.h"
#include "reftest_list.h"

namespace velka::reftest {

namespace {

namespace fs = std::filesystem;

// What the run kept of a page.
struct Shot {
    // Stays false for a page the browser never delivered, which Judge reports as "not shown".
    bool taken = false;
    bool settled = false;
    bool one_colour = false;
    std::uint64_t fingerprint = 0;
};

// The pages to show, each once: every test, then those of its references
// that exist and were not shown before.
struct PageSet {
    std::vector<fs::path> paths;
    std::map<fs::path, std::size_t> index;

    void Add(const fs::path& path) {
        // The map takes the size before the push, so the stored number is the page's place in
        // paths. A path already present keeps its first number and is not pushed again.
        if (index.emplace(path, paths.size()).second) paths.push_back(path);
    }
};

// A temporary device root for the run, removed afterwards.
class TemporaryRoot {
public:
    TemporaryRoot() {
        std::string pattern = (fs::temp_directory_path() / "velka-reftest-XXXXXX").string();
        // mkdtemp replaces the X's in place. On failure path_ stays empty, which ShootPages checks
        // and which keeps the destructor from removing anything.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryRoot() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    // A copy would remove the folder a second time, perhaps while the first object still uses it.
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string WorkingFolder() {
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? "/" : folder.string();
}

// The picture's file name: the page's path below the folder, '/' as '_'.
std::string PictureName(const fs::path& page, const fs::path& folder) {
    std::string name = page.lexically_relative(folder).generic_string();
    // For example, tables/a.html becomes tables_a.html.png, so all pictures lie in one flat
    // folder.
    for (char& c : name)
        if (c == '/') c = '_';
    return name + ".png";
}

// Shows every page; false when the browser did not show them all.
bool ShootPages(const PageSet& pages, const SuiteOptions& options, std::vector<Shot>& shots) {
    // Declared before the shooter and so destroyed after it: the folder outlives the browser that
    // uses it.
    TemporaryRoot root;
    if (root.Path().empty()) {
        std::printf("cannot make a temporary device root\n");
        return false;
    }
    std::vector<std::u16string> urls;
    const std::string working = WorkingFolder();
    for (const fs::path& page : pages.paths) urls.push_back(host::FromUtf8(CommandLineUrl(page.string(), working)));
    if (!options.pictures.empty()) {
        std::error_code error;
        fs::create_directories(options.pictures, error);
    }
    shots.assign(pages.paths.size(), Shot{});
    PageShooter shooter(root.Path());
    // The callback's index counts in urls, which was built in the order of pages.paths, so it
    // serves for shots and paths alike.
    return shooter.Shoot(urls, [&](std::size_t index, const PagePicture& picture, bool settled) {
        shots[index] = {true, settled, picture.IsOneColour(), picture.Fingerprint()};
        // A picture that cannot be written is only reported; the verdict rests on the fingerprint
        // and does not change.
        if (!options.pictures.empty() &&
            !picture.WritePng((options.pictures / PictureName(pages.paths[index], options.folder)).string()))
            std::printf("cannot write the picture of %s\n", pages.paths[index].c_str());
    });
}

// Whether the test passes; otherwise why not.
bool Judge(const Reftest& test, const fs::path& folder, const PageSet& pages, const std::vector<Shot>& shots,
           std::string& message) {
    // The key must be built just as RunReftestSuite built it for Add, since at() throws for an
    // unknown path.
    const Shot& shot = shots[pages.index.at(folder / test.name)];
    if (!shot.taken) {
        message = "not shown";
        return false;
    }
    if (!shot.settled) {
        message = "did not settle";
        return false;
    }
    bool any_reference = false;
    for (const fs::path& reference : test.references) {
        auto found = pages.index.find(reference);
        // References that are no files were never added to the set. If this holds for all of them,
        // the message becomes "reference missing".
        if (found == pages.index.end()) continue;
        any_reference = true;
        const Shot& expected = shots[found->second];
        // A reference that was not shown, did not settle or looks different only rules itself out;
        // the next alternative is still tried.
        if (!expected.taken || !expected.settled || expected.fingerprint != shot.fingerprint) continue;
        // Two pages that both failed to render would match as well, so an equal picture of one
        // colour counts only if the reference's markup has an empty body.
        if (shot.one_colour && !IsMeantToBeBlank(ReadText(reference))) {
            message = "shows nothing, and so does its reference";
            return false;
        }
        return true;
    }
    message = any_reference ? "differs from its reference" : "reference missing";
    return false;
}

}  // namespace

int RunReftestSuite(const SuiteOptions& options) {
    if (!fs::is_directory(options.folder)) {
        const char* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0) {
            std::printf("reftests missing under CI: %s\n", options.folder.c_str());
            return 1;
        }
        std::printf("reftests missing, run skipped: %s\n", options.folder.c_str());
        return kReftestsSkipped;
    }
    const std::vector<Reftest> all = FindReftests(options.folder);
    std::vector<Reftest> tests;
    if (options.only.empty()) {
        tests = ShardOf(all, options.shard, options.shards);
    } else {
        for (const Reftest& test : all)
            for (const std::string& name : options.only)
                if (test.name == name) tests.push_back(test);
    }
    PageSet pages;
    for (const Reftest& test : tests) {
        pages.Add(options.folder / test.name);
        for (const fs::path& reference : test.references)
            if (fs::is_regular_file(reference)) pages.Add(reference);
    }
    std::vector<Shot> shots;
    const bool shown = ShootPages(pages, options, shots);

    const ExpectedFailures expected = ReadExpectedFailures(options.expected_list);
    // Holds only names this run has judged or found to be no test, so a rewrite from one shard
    // leaves the lines of the other shards alone.
    std::vector<std::string> passed_listed;
    std::map<std::string, std::string> new_failures;
    std::size_t passes = 0;
    int unexpected = 0;
    const bool verbose = std::getenv("REFTEST_VERBOSE") != nullptr;
    for (const Reftest& test : tests) {
        std::string message;
        const bool listed = expected.count(test.name) != 0;
        if (Judge(test, options.folder, pages, shots, message)) {
            ++passes;
            if (!listed) continue;
            std::printf("now passes (remove it from the expected failures): %s\n", test.name.c_str());
            passed_listed.push_back(test.name);
            ++unexpected;
            continue;
        }
        if (verbose) std::printf("fail: %s: %s\n", test.name.c_str(), message.c_str());
        if (listed) continue;
        std::printf("new failure: %s: %s\n", test.name.c_str(), message.c_str());
        // Compared word for word with the text Judge sets, so both places must change together.
        // Other failures get a reason guessed from the test's markup.
        new_failures[test.name] = message == "reference missing"
                                      ? message
                                      : GuessFailureReason(test.name, ReadText(options.folder / test.name));
        ++unexpected;
    }
    // Names on the list that are no tests are reported by the first shard.
    if (options.only.empty() && options.shard == 1) {
        // Built from all tests, not from this shard's, or the listed tests of the other shards
        // would be reported as unknown.
        std::map<std::string, bool> names;
        for (const Reftest& test : all) names[test.name] = true;
        for (const auto& [name, reason] : expected) {
            if (names.count(name)) continue;
            std::printf("no such reftest (remove it from the expected failures): %s\n", name.c_str());
            passed_listed.push_back(name);
            ++unexpected;
        }
    }
    std::printf("%zu passed, %zu failed\n", passes, tests.size() - passes);
    // Checked before the rewrite, so that a run that broke off does not put its unshown pages on
    // the list as failures.
    if (!shown) {
        std::printf("the browser did not show every page\n");
        return 1;
    }
    // A successful rewrite answers 0 even when there were unexpected results, since the list now
    // records them.
    if (std::getenv("REFTEST_WRITE_EXPECTED")) {
        if (RewriteExpectedFailures(options.expected_list, passed_listed, new_failures)) return 0;
        std::printf("cannot rewrite %s\n", options.expected_list.c_str());
        return 1;
    }
    return unexpected ? 1 : 0;
}

}  // namespace velka::reftest
