// One program loads page after page (generated pages with images, tables
// and scripts, and pages of the Python documentation Debian ships), each
// asking for the next by a refresh: its resident memory, descriptors and
// threads must not grow from an early page to the last. A kill then ends it
// as Exit would: it writes its history and ends with status 0, leak check
// included.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "http_servers.h"
#include "processes.h"

namespace {

// The browser's limit of connections to one server, plus the one a
// connection may open while the limit is being checked.
constexpr int kMostSocketsToOneServer = 7;
// The eight faces the page font cache keeps, the fallback faces they link
// and the faces of the program's own bars and dialogs.
constexpr int kMostOpenFontFiles = 24;

TEST(SoakTest, PageAfterPageInOneProcessStaysBounded) {
    // The pages of the run and the one measured first: 2 000 and 200 in the
    // full run (scripts/reliability.sh), fewer in CI.
    const int pages = Setting("VELKA_SOAK_PAGES", 60);
    const int first_measured = Setting("VELKA_SOAK_FIRST_MEASURED", 20);
    ASSERT_LT(first_measured, pages);
    std::vector<std::string> arguments = {"--soak-pages", std::to_string(pages)};
    if (std::filesystem::exists(kPythonDocumentation)) {
        arguments.insert(arguments.end(), {"--site", kPythonDocumentation});
    } else if (std::getenv("CI")) {
        FAIL() << kPythonDocumentation << " is missing: scripts/setup.sh installs python3-doc";
    }
    FaultServer server;
    ASSERT_TRUE(server.Start(arguments)) << "the fault server did not start";

    TemporaryFolder folder;
    LauncherOptions options;
    options.root = folder.Path() + "/device";
    options.url = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/soak/1";
    // Ended by the test; the longest it may run is a bound, not a wait.
    options.exit_after_ms = 3600000;
    // AddressSanitizer keeps freed memory in quarantine: a small one, so
    // that what is measured is the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan ? ":" : "") + "quarantine_size_mb=4";
    LineProcess launcher;
    ASSERT_TRUE(StartLauncher(launcher, options));

    // The request for page N comes once page N - 1 is shown.
    auto reached = [&](int page) {
        const std::string line = "GET /soak/" + std::to_string(page);
        return server.Process().WaitForLine([&](const std::string& each) { return each == line; },
                                            60000 + 2000 * pages);
    };
    ASSERT_TRUE(reached(first_measured)) << launcher.Output();
    const ProcessFigures early = ReadProcessFigures(launcher.Pid());
    ASSERT_TRUE(reached(pages)) << launcher.Output();
    const ProcessFigures late = ReadProcessFigures(launcher.Pid());
    RecordProperty("rss_early_kb", std::to_string(early.rss_kb));
    RecordProperty("rss_late_kb", std::to_string(late.rss_kb));
    std::printf("soak: %d pages; at page %d: %ld KB, %d descriptors (%d sockets, %d font files), %d threads; at page "
                "%d: %ld KB, %d descriptors (%d sockets, %d font files), %d threads\n",
                pages, first_measured, early.rss_kb, early.descriptors, early.sockets, early.font_files, early.threads,
                pages, late.rss_kb, late.descriptors, late.sockets, late.font_files, late.threads);
    EXPECT_LT(std::abs(late.rss_kb - early.rss_kb) * 10, early.rss_kb);
    // Files, pipes and event descriptors must not grow at all. Kept-alive
    // connections come and go with the pages' images, and a font file stays
    // open while its face is cached, first opened whenever a page first uses
    // it: those two stay within their bounds.
    const auto others = [](const ProcessFigures& figures) {
        return figures.descriptors - figures.sockets - figures.font_files;
    };
    EXPECT_LE(others(late), others(early));
    EXPECT_LE(late.sockets, kMostSocketsToOneServer);
    EXPECT_LE(late.font_files, kMostOpenFontFiles);
    EXPECT_LE(late.threads, early.threads);

    launcher.Signal(SIGTERM);
    EXPECT_EQ(launcher.WaitExit(60000), 0) << launcher.Output();
    // The kill ended the program as Exit does: the history was written.
    const std::string history = ReadFile(DataFolder(options.root) + "/global.dat");
    EXPECT_NE(history.find("Soak page " + std::to_string(pages - 1)), std::string::npos) << history.substr(0, 400);
}

}  // namespace
